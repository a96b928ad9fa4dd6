// statement_gen: writes the parts of the statement that come from the
// package into OUT_DIR: package.tex, problemname.tex, bounds.tex,
// scoring.tex, scoring-kattis.tex, examples.tex, and problem.en.tex, the
// Kattis formats' variant flattened from SOURCE_DIR/kattis.tex.
//
//     statement_gen PACKAGE DATA_DIR SOLVER SOURCE_DIR OUT_DIR
//
// PACKAGE is the package's description, package.txt. Exit status 0 when all
// are written, 1 with one line on standard error otherwise, 2 on a wrong
// command line.

#include "judge/package.hpp"
#include "statement/package.hpp"
#include "statement/tex.hpp"
#include "tests/process.hpp"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: statement_gen PACKAGE DATA_DIR SOLVER SOURCE_DIR OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path packageFile = argv[1], dataDir = argv[2], solver = argv[3], sourceDir = argv[4],
                                outDir = argv[5];
    try {
        const twinroot::Package package = twinroot::readPackage(packageFile);
        std::vector<statement::Example> examples;
        for (int test = package.firstSample; test <= package.lastSample; ++test) {
            const auto number = static_cast<std::uint32_t>(test);
            examples.push_back({statement::readTestN(dataDir, number),
                                statement::solverAnswer(solver, dataDir, number, package.name + ".in", package.name + ".out")});
        }

        std::filesystem::create_directories(outDir);
        twinroot_test::writeFile(outDir / "package.tex", statement::packageTex(package));
        twinroot_test::writeFile(outDir / "problemname.tex", statement::problemNameTex(package));
        twinroot_test::writeFile(outDir / "bounds.tex", statement::boundsTex(package));
        twinroot_test::writeFile(outDir / "scoring.tex", statement::scoringTex(package));
        twinroot_test::writeFile(outDir / "scoring-kattis.tex", statement::scoringKattisTex(package));
        twinroot_test::writeFile(outDir / "examples.tex", statement::examplesTex(package, examples));
        twinroot_test::writeFile(outDir / "problem.en.tex",
                                 statement::flattenTex(twinroot_test::readFile(sourceDir / "kattis.tex"),
                                                       {outDir, sourceDir}));
    } catch (const std::exception& error) {
        std::cerr << "statement_gen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
