// Fixed library identifiers of the postprocessor: the one library database it fills, the data
// state whose FEM models hold the static geometry, and the results it derives from that
// geometry (shell thickness, element axes, rotation angle). The results access reads the static
// state too, so the identifiers sit here, beneath the database manager.
#pragma once

constexpr int kYarroDatabaseId = 1;
constexpr int kYarroStaticStateId = 2000006;
constexpr int kYarroShellThicknessResultId = 2000001;
constexpr int kYarroAxisResultIds[3] = {2000003, 2000004, 2000005};
constexpr int kYarroUnrotatedAxisResultIds[3] = {2000007, 2000008, 2000009};
constexpr int kYarroRotationAngleResultId = 2000010;
