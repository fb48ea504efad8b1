// assetgen: draws, packs and synthesizes every asset named by the manifest, or checks a written asset root.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "Generator.h"
#include "Manifest.h"

namespace {

void usage() {
    std::fprintf(
        stderr,
        "usage: assetgen --manifest FILE --out DIR [--check] [--font TTF] [-j N] [--only NAME,NAME...]\n"
        "  writes every picture, sheet, particle file, character map and sound of the manifest into DIR;\n"
        "  with --check, verifies instead that DIR holds all of them (exit 1 when not).\n");
}

} // namespace

// Exit status is 0 on success or for help, 1 when the manifest fails to load or the generate or
// check step fails, and 2 for a bad command line.
int main(int argc, char** argv) {
    std::string manifestPath, outDir;
    bool checkOnly = false;
    assetgen::Options options;
    options.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it: for "--out
        // build" at i = 1, i becomes 2 and parsing resumes at 3. A flag in last place ends the
        // program with status 2.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            into = argv[++i];
        };
        if (a == "--manifest") {
            value(manifestPath);
        } else if (a == "--out") {
            value(outDir);
        } else if (a == "--font") {
            value(options.fontPath);
        } else if (a == "--check") {
            checkOnly = true;
        } else if (a == "-j") {
            std::string n;
            value(n);
            options.threads = std::atoi(n.c_str());
        } else if (a == "--only") {
            std::string list;
            value(list);
            std::stringstream ss(list);
            std::string name;
            // Empty pieces are dropped, so "a,,b" gives a and b. Names are appended, so a repeated
            // --only adds to the earlier list.
            while (std::getline(ss, name, ','))
                if (!name.empty())
                    options.only.push_back(name);
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "assetgen: unknown argument '%s'\n", a.c_str());
            usage();
            return 2;
        }
    }
    // Tested after the loop so that flags may come in any order; --check needs both paths too.
    if (manifestPath.empty() || outDir.empty()) {
        usage();
        return 2;
    }
    assetgen::Manifest manifest;
    std::string error;
    if (!assetgen::loadManifest(manifestPath, manifest, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    options.outDir = outDir;
    std::vector<std::string> errors;
    bool ok;
    if (checkOnly) {
        ok = assetgen::check(manifest, options, errors);
    } else {
        // Creates just the last path component, so parent directories must exist. If the directory
        // is already there, the call fails and changes nothing, which lets a rerun write into it.
        mkdir(outDir.c_str(), 0755);
        ok = assetgen::generate(manifest, options, errors);
    }
    // Messages are printed in both modes whatever ok says; the exit status depends on ok alone.
    for (const auto& e : errors)
        std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    if (ok && checkOnly)
        std::printf("assetgen: %zu entries present in %s\n", manifest.entries.size(), outDir.c_str());
    return ok ? 0 : 1;
}
