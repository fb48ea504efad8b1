// levelcheck: checks the game data document against the design rules and reports each broken rule by line.
//
//   levelcheck [--manifest FILE] basedata.xml
//
// Exit status: 0 when every rule holds, 1 when any is broken (or the document cannot be read), 2 on bad
// usage.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "datapool/LevelRules.h"
#include "engine/base/Log.h"

namespace {

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: levelcheck [--manifest FILE] basedata.xml\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string manifestPath;
    std::string documentPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--manifest") {
            if (i + 1 >= argc) {
                return usage();
            }
            manifestPath = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else if (documentPath.empty()) {
            documentPath = arg;
        } else {
            return usage();
        }
    }
    if (documentPath.empty()) {
        return usage();
    }
    // The loaders' own assertion lines would only repeat what the rules report below.
    engine::setLogEcho(false);

    std::string document;
    if (!readFile(documentPath, document)) {
        std::printf("%s: cannot be read\n", documentPath.c_str());
        return 1;
    }
    std::set<std::string> frames;
    std::vector<std::string> notes;
    if (!manifestPath.empty()) {
        std::string manifest;
        if (readFile(manifestPath, manifest)) {
            frames = parseManifestFrames(manifest);
        } else {
            notes.push_back("manifest " + manifestPath + " cannot be read");
        }
    }
    const std::vector<LevelProblem> problems = checkLevelData(document, &frames, &notes);
    for (const std::string& note : notes) {
        std::printf("note: %s\n", note.c_str());
    }
    for (const LevelProblem& problem : problems) {
        std::printf("%s:%d: [%s] %s\n", documentPath.c_str(), problem.line, problem.rule.c_str(),
                    problem.message.c_str());
    }
    std::printf("levelcheck: %zu problem(s) in %s\n", problems.size(), documentPath.c_str());
    return problems.empty() ? 0 : 1;
}
