// statement_gen: writes the parts of the statement that come from the
// package into OUT_DIR: bounds.tex, scoring.tex, scoring-kattis.tex,
// examples.tex, and problem.en.tex, the Kattis-format variant flattened from
// SOURCE_DIR/kattis.tex.
//
//     statement_gen DATA_DIR SOLVER SOURCE_DIR OUT_DIR
//
// Exit status 0 when all are written, 1 with one line on standard error
// otherwise, 2 on a wrong command line.

#include "statement/package.hpp"
#include "statement/tex.hpp"
#include "tests/process.hpp"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: statement_gen DATA_DIR SOLVER SOURCE_DIR OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path dataDir = argv[1], solver = argv[2], sourceDir = argv[3], outDir = argv[4];
    try {
        const std::vector<statement::Group> groups = statement::readGroups();
        std::vector<statement::Example> examples;
        for (const statement::Group& group : groups) {
            if (!group.range.examples) continue;
            for (std::uint32_t test = group.firstTest; test <= group.lastTest; ++test)
                examples.push_back({statement::readTestN(dataDir, test), statement::solverAnswer(solver, dataDir, test)});
        }

        std::filesystem::create_directories(outDir);
        twinroot_test::writeFile(outDir / "bounds.tex", statement::boundsTex());
        twinroot_test::writeFile(outDir / "scoring.tex", statement::scoringTex(groups));
        twinroot_test::writeFile(outDir / "scoring-kattis.tex", statement::scoringKattisTex(groups));
        twinroot_test::writeFile(outDir / "examples.tex", statement::examplesTex(examples));
        twinroot_test::writeFile(outDir / "problem.en.tex",
                                 statement::flattenTex(twinroot_test::readFile(sourceDir / "kattis.tex"),
                                                       {outDir, sourceDir}));
    } catch (const std::exception& error) {
        std::cerr << "statement_gen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
