#include "postprocessor/access/PZYarroHiftoolAccess.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ElementResultPoints.h"
#include "postprocessor/access/NumericReports.h"
#include "postprocessor/access/YarroHiftoolNotANumbers.h"

#include "API/core/PZOStringArray.h"
#include "API/files/PZOPath.h"
#include "platform/fileio/RegularFile.h"
#include "platform/hif/HifExtrapolation.h"
#include "platform/hif/HifLayers.h"
#include "platform/hif/HifLibrary.h"
#include "platform/hif/HifMessages.h"
#include "platform/hif/HifUnits.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

#include <sys/stat.h>

namespace {

// What the whole program shares: the library version and whether the library is ready.
struct HiftoolProcessState
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    bool versionRead = false;
    bool belowRequired = false;
    bool initialised = false;
};

HiftoolProcessState& Process()
{
    static HiftoolProcessState state;
    return state;
}

// The message file's name goes to the unit opener in a buffer of this many characters.
constexpr int kFileNameBuffer = 1024;
constexpr int kModeLength = 15;
constexpr const char* kUnknown = "<unknown>";

bool VersionBelow(int major, int minor, int patch)
{
    const HiftoolProcessState& p = Process();
    return PZYarroHiftoolAccess::IsVersionBelow(p.major, p.minor, p.patch, major, minor, patch);
}

// major.minor-patch; a major part that is not a number loses its first character (a letter
// before the number), a missing part reads as 0.
void ParseVersion(const PZString& text, int* major, int* minor, int* patch)
{
    const int dot = text.Find('.');
    PZString majorText = dot < 0 ? text : text.Left(dot);
    const PZString rest = dot < 0 ? PZString("") : text.Mid(dot + 1);
    const int dash = rest.Find('-');
    const PZString minorText = dash < 0 ? rest : rest.Left(dash);
    const PZString patchText = dash < 0 ? PZString("") : rest.Mid(dash + 1);
    if (!majorText.IsEmpty() && !majorText.IsNumeric())
        majorText.SetAt(0, ' ');
    *major = majorText.ToInt(0);
    *minor = minorText.ToInt(0);
    *patch = patchText.ToInt(0);
}

PZString FormatVersion(int major, int minor, int patch)
{
    return PZString::FromFormat("%d.%d-%02d", major, minor, patch);
}

// Opens one of the connection's own side files (message file, listing) on a unit; false with
// errno set when it cannot be written or opened. A name longer than the numeric routines' buffer
// would name another file there. The side file is made by us, not named by the user, in a folder
// that may be shared: a link found under its name was planted, and following it would overwrite
// the file it names. It is refused by the open itself (ELOOP), so none can be put there between
// a look and the open.
bool OpenSideFileUnit(int unit, const PZString& name)
{
    if (name.GetLength() > kFileNameBuffer || !PZCheckFileOrFolderAccess(name, 1))
        return false;
    return hesko::hif::HifOpenTextUnit(unit, ~name, hesko::fileio::LogLinks::kRefuse);
}

int NameLength(const char* name) { return name ? int(std::strlen(name)) : 0; }

// --- text fields of the family's text records ---
// A field of `lines` lines of `characters` characters from byte `start` of the record, each
// line characters + 4 bytes after the one before.
struct TextField
{
    long long start = 0;
    int lines = 0;
    int characters = 0;

    long long End() const { return lines > 0 ? start + (long long)lines * (characters + 4) : start; }
    bool IsEmpty() const { return lines == 0 || characters == 0; }
};

// The field coded by word `codingWord` (lines x 100 + characters) from byte `start`; false when
// the record does not hold the coding word or the text it announces.
bool GetTextField(const HiftoolRecord& record, int codingWord, long long start, TextField& field)
{
    if (!record.Holds(codingWord))
        return false;
    const int coding = record.IntWord(codingWord);
    if (coding < 0)
        return false;
    field = TextField{start, coding / 100, coding % 100};
    if (field.IsEmpty())
        return true;
    const long long lastEnd = start + (long long)(field.lines - 1) * (field.characters + 4) + field.characters;
    return lastEnd <= (long long)record.count * 4;
}

PZString TextLine(const HiftoolRecord& record, const TextField& field, int line)
{
    const char* bytes = reinterpret_cast<const char*>(record.words) + field.start +
                        (long long)line * (field.characters + 4);
    PZString text;
    text.Assign(bytes, field.characters);
    // A zero character ends a line early, as it ends a fixed-length text.
    text = PZString(~text);
    text.Trim();
    return text;
}

bool AppendLines(const HiftoolRecord& record, const TextField& field, PZStringArray& lines)
{
    if (field.IsEmpty())
        return true;
    for (int i = 0; i < field.lines; ++i)
        if (!lines.AddGrow(TextLine(record, field, i)))
            return false;
    return true;
}

// A name record (name coding in word 3, text from word 6): its first line, or the default.
bool ReadNameRecord(const char* recordName, int key, const char* defaultFormat, PZString& name, int& status)
{
    HiftoolRecord record;
    TextField field;
    if (!PZYarroHiftoolAccess::ReadRecord(recordName, &key, 1, record, status) ||
        !GetTextField(record, 3, 5 * 4, field))
        return false;
    name = field.IsEmpty() ? PZString::FromFormat(defaultFormat, key) : TextLine(record, field, 0);
    return true;
}

}  // namespace

int HiftoolRecord::IntWord(int n) const
{
    const float word = Word(n);
    if (std::isnan(word))
        return 0;
    if (word >= 2147483520.0f)
        return INT_MAX;
    if (word <= -2147483648.0f)
        return INT_MIN;
    return int(word);
}

// --- the life of the object ---

PZYarroHiftoolAccess::PZYarroHiftoolAccess() = default;

PZYarroHiftoolAccess::~PZYarroHiftoolAccess()
{
    int status = 0;
    if (m_resultsFileOpen)
        CloseFile(m_resultsUnit, status);
    if (m_messageFilesOpen)
        CloseMessageFiles(m_messageUnit);
}

bool PZYarroHiftoolAccess::Open(const PZStringArray& files)
{
    if (files.GetCount() < 1 || m_messageFilesOpen)
        return false;
    const PZString file = files[0];
    m_openFailure = "";
    CheckHiftoolVersion();
    m_messageUnit = OpenMessageFiles(file, &m_openFailure);
    if (m_messageUnit == -1)
        return false;
    m_messageFilesOpen = true;
    if (!InitHiftool(m_messageUnit, m_messageUnit, m_libraryValues[0], m_libraryValues[1], m_libraryValues[2],
                     m_libraryCodes, m_status))
        return false;
    if (!OpenResultsFile(m_resultsUnit, file, m_fileKind))
        return FailOpen("not a results interface file");
    m_resultsFileOpen = true;
    m_fileName = file;
    m_open = true;
    return true;
}

bool PZYarroHiftoolAccess::FailOpen(const char* otherwise)
{
    // The library's own finding (what and at which byte) is closer than the general one.
    const std::string damage = hesko::hif::HifLastDamage();
    m_openFailure = damage.empty() ? PZString(otherwise) : PZString(damage.c_str());
    return false;
}

void PZYarroHiftoolAccess::ReportNotANumbers(const HiftoolNotANumbers& found, int modelID, const std::string& kind)
{
    if (found.GetCount() == 0 || !m_notANumbersReported.insert(std::to_string(modelID) + " " + kind).second)
        return;
    ShowInfoMessage(found.Text(m_fileName, modelID), true);
}

PZString PZYarroHiftoolAccess::GetDateText()
{
    PZStringArray lines;
    if (!SelectModel(0) || !ReadTextLines(lines, m_status))
        return PZString(kUnknown);
    for (int i = 0; i < lines.GetCount(); ++i)
        if (lines[i].Find(PZString("DATE:")) >= 0)
        {
            PZString line = lines[i];
            return line.GetWord(1);
        }
    return PZString(kUnknown);
}

// --- version ---

void PZYarroHiftoolAccess::CheckHiftoolVersion()
{
    HiftoolProcessState& p = Process();
    if (p.versionRead)
        return;
    char text1[9], text2[9], version[16], text4[9], text5[9], text6[9];
    PadBlank(text1, "", 8);
    PadBlank(text2, "", 8);
    PadBlank(version, "", 15);
    PadBlank(text4, "", 8);
    PadBlank(text5, "", 8);
    PadBlank(text6, "", 8);
    VR3782(text1, 8, text2, 8, version, 15, text4, 8, text5, 8, text6, 8);
    char trimmed[16];
    TrimBlank(trimmed, version, 15);
    ParseVersion(PZString(trimmed).ToTrimmed(), &p.major, &p.minor, &p.patch);
    p.belowRequired = VersionBelow(kRequiredMajor, kRequiredMinor, kRequiredPatch);
    if (p.belowRequired)
        ShowOldHiftoolMessage(p.major, p.minor, p.patch, kRequiredMajor, kRequiredMinor, kRequiredPatch);
    p.versionRead = true;
}

PZString PZYarroHiftoolAccess::GetHiftoolVersionText()
{
    const HiftoolProcessState& p = Process();
    return p.versionRead ? FormatVersion(p.major, p.minor, p.patch) : PZString(kUnknown);
}

PZString PZYarroHiftoolAccess::GetRequiredHiftoolVersionText()
{
    return FormatVersion(kRequiredMajor, kRequiredMinor, kRequiredPatch);
}

bool PZYarroHiftoolAccess::IsVersionBelow(int major, int minor, int patch, int major2, int minor2, int patch2)
{
    if (major != major2)
        return major < major2;
    if (minor != minor2)
        return minor < minor2;
    return patch < patch2;
}

bool PZYarroHiftoolAccess::IsOldLibrary() { return Process().belowRequired; }

bool PZYarroHiftoolAccess::UsesListingFile() { return VersionBelow(6, 7, 3); }

bool PZYarroHiftoolAccess::UsesExtrapolationFix() { return VersionBelow(6, 7, 3); }

bool PZYarroHiftoolAccess::UsesOwnLayeredSplit()
{
    const HiftoolProcessState& p = Process();
    return p.major == 7 && p.minor == 5 && p.patch == 2;
}

void PZYarroHiftoolAccess::ResetProcessState() { Process() = HiftoolProcessState(); }

// --- fixed-length texts ---

bool PZYarroHiftoolAccess::PadBlank(char* buffer, const char* text, int length)
{
    if (!buffer || !text || length < 0)
        return false;
    const size_t given = strnlen(text, size_t(length));
    std::memcpy(buffer, text, given);
    std::memset(buffer + given, ' ', size_t(length) - given);
    buffer[length] = '\0';
    return true;
}

bool PZYarroHiftoolAccess::TrimBlank(char* buffer, const char* text, int length)
{
    if (!buffer || !text)
        return false;
    size_t n = length < 0 ? std::strlen(text) : size_t(length);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0'))
        --n;
    std::memmove(buffer, text, n);
    buffer[n] = '\0';
    return true;
}

// --- message files ---

PZString PZYarroHiftoolAccess::GetMessageFileName(const PZString& resultsFile)
{
    PZString folder = PZGetFilePath(resultsFile, true);
    folder.Replace('\\', '/');
    return folder + GetProgramName() + ".mnt";
}

int PZYarroHiftoolAccess::OpenMessageFiles(const PZString& resultsFile, PZString* failure)
{
    // A results file that is not there cannot be opened: no message file is made beside it.
    struct stat results{};
    if (stat(~resultsFile, &results) != 0 || S_ISDIR(results.st_mode))
        return -1;
    PZString name = GetMessageFileName(resultsFile);
    if (!OpenSideFileUnit(kMessageFileUnit, name))
    {
        const int code = errno;
        const std::string reason = hesko::fileio::SideFileFailureText(code);
        if (failure)
            *failure = PZString::FromFormat("the message file %s cannot be written: %s", ~name, reason.c_str());
        return -1;
    }
    int level = 0, unit = kMessageFileUnit;
    SetTraceLevel(&level, &unit);
    if (!UsesListingFile())
        return kMessageFileUnit;
    PZReplaceFileExtension(name, PZString("lis"));
    if (OpenSideFileUnit(kListingUnit, name))
        return kMessageFileUnit;
    // The caller forgets a failed unit, so nothing of this attempt may stay open.
    UnitClose(&unit);
    return -1;
}

void PZYarroHiftoolAccess::CloseMessageFiles(int unit)
{
    if (unit == -1)
        return;
    UnitClose(&unit);
    if (UsesListingFile())
    {
        const int listing = kListingUnit;
        UnitClose(&listing);
    }
}

// --- library calls ---

bool PZYarroHiftoolAccess::InitHiftool(int unit1, int unit2, int value1, int value2, int value3, const int* codes,
                                      int& status)
{
    HiftoolProcessState& p = Process();
    if (p.initialised)
        return true;
    const int five = 5, two = 2;
    MESSAG(&unit1, &five, &two);
    PZCPUN(&status);
    HIFTOL(&unit1, &unit2, &value1, &value2, &value3, codes, &status);
    p.initialised = status == 0;
    return p.initialised;
}

bool PZYarroHiftoolAccess::OpenResultsFile(int unit, const PZString& fileName, PZString& answer)
{
    char mode[kModeLength + 1];
    PadBlank(mode, "READ", kModeLength);
    OPEN73(&unit, " ", 1, ~fileName, fileName.GetLength(), " ", 1, mode, kModeLength);
    char trimmed[kModeLength + 1];
    TrimBlank(trimmed, mode, kModeLength);
    answer = trimmed;
    return answer == "RESULTS";
}

bool PZYarroHiftoolAccess::OpenScratchFile(int unit, PZString& answer)
{
    char mode[kModeLength + 1];
    PadBlank(mode, "SCRATCH", kModeLength);
    OPEN73(&unit, " ", 1, " ", 1, " ", 1, mode, kModeLength);
    char trimmed[kModeLength + 1];
    TrimBlank(trimmed, mode, kModeLength);
    answer = trimmed;
    return !(answer == "ERROR");
}

bool PZYarroHiftoolAccess::OpenSequentialFile(int unit, const PZString& fileName, const char* format, int& status)
{
    char mode[kModeLength + 1];
    PadBlank(mode, "READ", kModeLength);
    OPENSQ(&unit, " ", 1, ~fileName, fileName.GetLength(), " ", 1, mode, kModeLength, format, NameLength(format),
           &status);
    return status == 0;
}

bool PZYarroHiftoolAccess::CloseFile(int unit, int& status)
{
    CLOS73(&unit, &status);
    return status == 0;
}

bool PZYarroHiftoolAccess::CloseSequentialFile(int unit, int& status)
{
    UnitCloseStatus(&unit, &status);
    return status == 0;
}

bool PZYarroHiftoolAccess::SelectResults(int value1, const char* text1, int value2, const char* text2, int& status)
{
    int out = 0;
    SRES73(&value1, text1, std::min(NameLength(text1), kModeLength), &value2, text2,
           std::min(NameLength(text2), kModeLength), &out, &status);
    return status == 0;
}

bool PZYarroHiftoolAccess::MarkResults(int value, int& status)
{
    MRES73(&value, &status);
    return status == 0;
}

bool PZYarroHiftoolAccess::PickSelection(int value, int& status)
{
    PSEL73(&value, &status);
    return status >= 0;
}

bool PZYarroHiftoolAccess::ResetSelection(int& status)
{
    RSEL73(&status);
    return status >= 0;
}

bool PZYarroHiftoolAccess::SelectModel(int modelID)
{
    if (modelID >= 0 && modelID == m_selectedModel)
        return true;
    CSEL73(&modelID, &m_status);
    m_selectedModel = m_status == 0 ? modelID : -1;
    return m_status == 0;
}

// --- record readers ---

int PZYarroHiftoolAccess::CountRecords(const char* name, const int* keys, int keyCount, int& status)
{
    // The library may write keys back (all-zero keys ask for the first record's), so it gets a copy.
    int copy[3] = {0, 0, 0};
    if (keyCount < 0 || keyCount > 3 || (keyCount > 0 && !keys))
        return 0;
    std::copy(keys, keys + keyCount, copy);
    int count = 0;
    GNRC73(name, NameLength(name), &count, copy, &keyCount, &status);
    return status == 0 ? count : 0;
}

bool PZYarroHiftoolAccess::ReadRecord(const char* name, const int* keys, int keyCount, HiftoolRecord& record,
                                      int& status)
{
    int capacity = HiftoolRecord::kCapacity, words = 0;
    GRES73(name, NameLength(name), &words, keys, &keyCount, record.words, &capacity, &status);
    record.count = (status == 0 && words >= 1 && words <= capacity) ? words : 0;
    return status == 0 && record.count > 0;
}

bool PZYarroHiftoolAccess::ReadCombinedRecord(const char* name, int key, const float* triples, int tripleCount,
                                              int complexFlag, HiftoolRecord& record, int& status)
{
    int capacity = HiftoolRecord::kCapacity, words = 0;
    GRESCB(name, NameLength(name), &words, &key, triples, &tripleCount, &complexFlag, record.words, &capacity,
           &status);
    record.count = (status == 0 && words >= 1 && words <= capacity) ? words : 0;
    return status == 0 && record.count > 0;
}

bool PZYarroHiftoolAccess::ReadNextRecord(const char* name, HiftoolRecord& record, int& status)
{
    // The name goes in a 16-character field of which the library is told 15.
    char padded[17];
    PadBlank(padded, name ? name : "", 16);
    int capacity = HiftoolRecord::kCapacity, words = 0;
    GREC73(padded, 15, &words, record.words, &capacity, &status);
    record.count = (status == 0 && words >= 1 && words <= capacity) ? words : 0;
    return status == 0 && record.count > 0;
}

bool PZYarroHiftoolAccess::GetSuperelementList(int index, PZIntArray& list, int& status)
{
    const int one = 1;
    int count = CountRecords("HIERARCH", &one, 1, status);
    if (status < 0)
        return false;
    if (count < 1)
        count = 4096;
    if (!list.Resize(count, -1, true))
        return false;
    int listed = count;
    GESLST(&index, list.GetData(), &listed, &status);
    if (status != 0 || listed > count)
    {
        list.Free();
        return false;
    }
    if (listed < 1)
    {
        list.Free();
        return true;
    }
    list.SetCount(listed);
    return true;
}

bool PZYarroHiftoolAccess::GetSuperelementRoute(int model, PZIntArray& ids, PZIntArray& types, int& status)
{
    const int one = 1;
    HiftoolRecord record;
    if (!ReadRecord("HIERARCH", &one, 1, record, status) || !record.Holds(5) || record.IntWord(5) == 1)
        return true;
    const int levels = record.IntWord(5);
    // A route visits each superelement once: it is never longer than the hierarchy.
    if (levels < 1 || levels > CountRecords("HIERARCH", &one, 1, status))
        return false;
    if (!ids.Resize(levels, -1, true) || !types.Resize(levels, -1, true) ||
        !ReadRecord("HIERARCH", &model, 1, record, status) || !record.Holds(7))
    {
        ids.Free();
        types.Free();
        return false;
    }
    const int parent = record.IntWord(7);
    const int idFlag = 0, typeFlag = 1;
    int idCount = levels, typeCount = 0, typeStatus = -1;
    GRROUT(&model, &parent, &idFlag, ids.GetData(), &idCount, &status);
    if (status >= 0 && idCount >= 1)
    {
        typeCount = levels;
        GRROUT(&model, &parent, &typeFlag, types.GetData(), &typeCount, &typeStatus);
    }
    if (status < 0 || typeStatus < 0 || idCount != typeCount || idCount < 1 || idCount > levels)
    {
        ids.Free();
        types.Free();
        return false;
    }
    ids.SetCount(idCount);
    types.SetCount(typeCount);
    return true;
}

// --- text records ---

bool PZYarroHiftoolAccess::ReadTextLines(PZStringArray& lines, int& status)
{
    const int one = 1;
    HiftoolRecord record;
    if (!ReadRecord("DATE    ", &one, 1, record, status) || !record.Holds(5))
        return false;
    // Lines in word 4, characters in word 5, the text from word 7.
    const int lineCount = record.IntWord(4), characters = record.IntWord(5);
    if (lineCount < 0 || characters < 0)
        return false;
    const TextField field{6 * 4, lineCount, characters};
    if (!field.IsEmpty() && field.End() - 4 > (long long)record.count * 4)
        return false;
    return AppendLines(record, field, lines);
}

bool PZYarroHiftoolAccess::ReadSetName(int setNumber, PZString& name, PZStringArray& descriptions, int& status)
{
    HiftoolRecord record;
    TextField nameField, descriptionField;
    if (!ReadRecord("TDSETNAM", &setNumber, 1, record, status) || !GetTextField(record, 3, 5 * 4, nameField))
        return false;
    // The description follows the name's lines.
    if (!GetTextField(record, 4, nameField.End(), descriptionField))
        return false;
    name = nameField.IsEmpty() ? PZString::FromFormat("SET_%d", setNumber) : TextLine(record, nameField, 0);
    return AppendLines(record, descriptionField, descriptions);
}

bool PZYarroHiftoolAccess::ReadLoadName(int caseReference, PZString& name, int& status)
{
    return ReadNameRecord("TDLOAD", caseReference, "LC_%d", name, status);
}

bool PZYarroHiftoolAccess::ReadMaterialName(int materialNumber, PZString& name, int& status)
{
    return ReadNameRecord("TDMATER", materialNumber, "Material %d", name, status);
}

// --- result-point wrappers ---

bool PZYarroHiftoolAccess::GetResultPointData(int element, int elementType, int alternative, int points,
                                              int& coordinateRef, int& halfTurnAxis, int& layers, int& noi, int& noj,
                                              int& nok, int& integrationCount, int& transformations,
                                              int* integrationPoints, int* pointNumbers, float* rodrigues,
                                              int& status)
{
    GETRPD(&element, &elementType, &alternative, &points, &coordinateRef, &halfTurnAxis, &layers, &noi, &noj, &nok,
           &integrationCount, &transformations, integrationPoints, pointNumbers, rodrigues, &status);
    return status == 0;
}

bool PZYarroHiftoolAccess::ExtrapolateToNodes(int coordinateRef, int elementType, int dimension, int nodeCount,
                                              int noi, int noj, int nok, int points, int& surfaceFlag, float* alpha,
                                              float* beta, float* gamma, float* pairReals, int* pairInts,
                                              int& pairCount, int& cornerCount, int& surfaces, float* tex,
                                              int& status)
{
    GETTEX(&coordinateRef, &elementType, &dimension, &nodeCount, &noi, &noj, &nok, &points, &surfaceFlag, alpha, beta,
           gamma, pairReals, pairInts, &pairCount, &cornerCount, &surfaces, tex, &status);
    return status == 0;
}

bool PZYarroHiftoolAccess::DecomposeStrains(const float* record, int nok, int noj, int noi, int components,
                                            int complexFlag, int elementType, const int* codes, int coordinateRef,
                                            int element, int inPlanePoints, float* coordinates, float* values,
                                            int& surfaces, int& layers, int maxSurfaces, int& status)
{
    const int all = -1;
    int printStatus = 0;
    PELLAY(&all, &all, &printStatus);
    int layerCount = layers <= 1 ? 0 : layers;
    if (UsesOwnLayeredSplit())
        LayeredSplit(record, &nok, &noj, &noi, &components, &complexFlag, &elementType, codes, &coordinateRef,
                     &element, &inPlanePoints, coordinates, values, &surfaces, &layerCount, &maxSurfaces, &status);
    else
        DECSTR(record, &nok, &noj, &noi, &components, &complexFlag, &elementType, codes, &coordinateRef, &element,
               &inPlanePoints, coordinates, values, &surfaces, &layerCount, &maxSurfaces, &status);
    layers = layerCount < 1 ? 1 : layerCount;
    return status == 0;
}

bool PZYarroHiftoolAccess::Extrapolate(int elementType, int dimension, int nodeCount, int cornerCount,
                                       const float* tex, int noi, int noj, int nok, const int* pointNumbers,
                                       int surfaces, int pointsPerSurface, int valuesPerPoint, const float* valuesIn,
                                       float* valuesOut, int& status)
{
    EXTRAP(&elementType, &dimension, &nodeCount, &cornerCount, tex, &noi, &noj, &nok, pointNumbers, &surfaces,
           &pointsPerSurface, &valuesPerPoint, valuesIn, valuesOut, &status);
    // A failed extrapolation wrote nothing: there is no output to put in order.
    if (status == 0 && UsesExtrapolationFix())
        FIXEXTRAP(&elementType, &surfaces, &valuesPerPoint, valuesOut);
    return status == 0;
}
