// The viewer's data interface for PZF files: the library's PZF interface reading through the
// Lumen parser (Lumen and plain PZF files alike), which, when a file carries no property blocks
// of its own, makes the case's property groups from the file's Lumen blocks (part attributes,
// settings and items; PZAULumenConversion holds the tables), and gives displacement results the
// default scaling those blocks ask for.
//
// The Lumen blocks are loaded and freed within each conversion. Every value comes from the file:
// conversions clamp, undefined camera points set no camera, trace start counts are checked
// (negative counts and grids above a settable number of start points per record are refused
// before any group is made). The model extent (for clipping distances and grid spacing) is
// computed once per object; without any box those properties are left to the view.
// Plain C++: no toolkit.
#pragma once

#include "API/interfaces/PZODataInterfacePZF.h"

#include "API/core/PZOColor.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

class PZFItemsBlock;
class PZFLumenBlock;
class PZFPartAttributesBlock;
class PZFSettingsBlock;
class PZPropertyGroupAPI;
enum class PZLuGroup;

class PZAUInterfacePZFTrovik6 : public PZDataPZFInterface
{
public:
    // The most particle-trace start points the trace records of one file may ask for together
    // (a library setting).
    static int64_t GetMaxTraceStartPoints();
    static void SetMaxTraceStartPoints(int64_t limit);

    explicit PZAUInterfacePZFTrovik6(PZTrovikAPIInstance* owner);
    ~PZAUInterfacePZFTrovik6() override;

    PZDataInterface* CreateInterface(PZTrovikAPIInstance* owner) override;
    // The file's own property groups; when it has none (false without an error), the groups made
    // from its Lumen blocks. A failure of the file's own groups is returned as it is.
    bool GetProperties(PZPropertyGroup& root) override;
    // The base infos, then default-on and scale factor from the Lumen blocks (a later block
    // overrides an earlier one).
    bool GetDisplacementInfo(PZDataResultInfoINPArray& infos) override;

    // The conversion from the Lumen blocks; false without an error when the file has no
    // unknown-type blocks at all.
    bool GetTrovik6xProperties(PZPropertyGroup& root);
    bool ConvertAttributes(PZFPartAttributesBlock& block, PZFSettingsBlock* settings, PZPropertyGroup& root);
    bool ConvertScalarSettings(PZFSettingsBlock& block, PZPropertyGroup& root);
    bool ConvertVectorSettings(PZFSettingsBlock& block, PZPropertyGroup& root);
    bool ConvertTrovik6Settings(PZFSettingsBlock& block, PZPropertyGroup& root);
    bool ConvertItems(PZFItemsBlock& block, PZPropertyGroup& root, PZFSettingsBlock* settings);
    // The largest edge of the model's box (a 20004 text "boundingbox;x;y;z;X;Y;Z", else the first
    // state's geometry box); 3.4028235e38 when there is none.
    float GetModelExtent();
    // The settings' 16 legend colours when they are all defined and differ from the default
    // table, without repeats of the colour before; false otherwise.
    bool GetCustomLegendColors(const PZFSettingsBlock& block, std::vector<PZColorByte>& colors);

    int GetNumModeShapeFrames() const { return m_modeShapeFrames; }

private:
    // A new group of the kind (the next group ID, class and contexts) added to the root; null
    // with error 1002 or 1200 at the location.
    PZPropertyGroupAPI* AddGroup(PZPropertyGroup& root, PZLuGroup kind, int index, const PZString& location);
    // The first unknown-type block the file gives that type and ID, made into its Lumen block
    // (block ID 1) and parsed; null when there is none (found false) or with the error set.
    std::unique_ptr<PZFLumenBlock> OpenLumenBlock(int type, int id, int start, int* position,
                                                  const PZString& location);

    int m_nextGroupID = 0;
    int m_modeShapeFrames = 0;
    bool m_extentComputed = false;
    float m_extent = FLT_MAX;
};
