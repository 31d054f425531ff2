// pzfgrid: writes the grid model (see pzf_grid_model.h) as a PZF file.
//
// usage: pzfgrid [-n N] [-s STATES] [-f ascii|binary|compressed] [--node-ids] [--element-ids]
//                [--displacement] [--dump] OUT.pzf
// --dump: reads the written file back and prints its dump (also left beside it as OUT.pzf.txt).
#include "tools/pzf_grid_model.h"
#include "platform/process/WriteSignals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

int Usage()
{
    std::fprintf(stderr, "usage: pzfgrid [-n N] [-s STATES] [-f ascii|binary|compressed] [--node-ids] "
                         "[--element-ids] [--displacement] [--dump] OUT.pzf\n");
    return 2;
}

bool ParseInt(const char* text, int* value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 1 || v > 1000000)
        return false;
    *value = int(v);
    return true;
}

} // namespace

// Parses the file, writes its dump and prints it.
int Dump(const std::string& path)
{
    PZFParser parser(nullptr, path.c_str());
    if (!parser.ParseFile(nullptr) || !parser.DumpContents(true))
    {
        std::fprintf(stderr, "pzfgrid: %s: cannot be read back\n", path.c_str());
        return 1;
    }
    FILE* dump = std::fopen((path + ".txt").c_str(), "r");
    if (!dump)
        return 1;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), dump)) > 0)
        std::fwrite(buffer, 1, got, stdout);
    std::fclose(dump);
    return 0;
}

int main(int argc, char** argv)
{
    hesko::process::IgnoreWriteSignals();
    PZFGridOptions options;
    bool dump = false;
    for (int a = 1; a < argc; ++a)
    {
        const char* arg = argv[a];
        const bool hasValue = a + 1 < argc;
        if (std::strcmp(arg, "-n") == 0 && hasValue)
        {
            if (!ParseInt(argv[++a], &options.n))
                return Usage();
        }
        else if (std::strcmp(arg, "-s") == 0 && hasValue)
        {
            if (!ParseInt(argv[++a], &options.states))
                return Usage();
        }
        else if (std::strcmp(arg, "-f") == 0 && hasValue)
        {
            const char* form = argv[++a];
            options.binary = std::strcmp(form, "ascii") != 0;
            options.compressed = std::strcmp(form, "compressed") == 0;
            if (options.binary && !options.compressed && std::strcmp(form, "binary") != 0)
                return Usage();
        }
        else if (std::strcmp(arg, "--node-ids") == 0)
            options.nodeIDs = true;
        else if (std::strcmp(arg, "--element-ids") == 0)
            options.elementIDs = true;
        else if (std::strcmp(arg, "--displacement") == 0)
            options.displacement = true;
        else if (std::strcmp(arg, "--dump") == 0)
            dump = true;
        else if (arg[0] != '-' && options.path.empty())
            options.path = arg;
        else
            return Usage();
    }
    if (options.path.empty())
        return Usage();
    std::string error;
    if (!PZFWriteGrid(options, &error))
    {
        std::fprintf(stderr, "pzfgrid: %s: %s\n", options.path.c_str(), error.c_str());
        return 1;
    }
    const long long n = options.n;
    std::printf("%s: %lld hexahedra, %lld nodes, %d state(s)\n", options.path.c_str(), n * n * n,
                (n + 1) * (n + 1) * (n + 1), options.states);
    return dump ? Dump(options.path) : 0;
}
