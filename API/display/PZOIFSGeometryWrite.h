// Writing a face set as a small PZF file through the file format's own blocks. The display
// layer's, because the file format lies beside the data model, not beneath it.
#pragma once

class PZIFS;
class PZString;
class PZTrovikAPIInstance;
class PZVectorArray;

// A node block, a face set block and a geometry block of one step (all ID 1). The file is
// written beside its target and renamed over it at the end: a failed write leaves whatever was
// there before and no partial file.
bool PZWriteIFSAsPZF(const PZIFS& ifs, PZTrovikAPIInstance* instance, const PZString& fileName,
                     const PZVectorArray& nodes, bool binary);
