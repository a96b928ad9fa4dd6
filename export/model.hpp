// The exporter's model of the package, read once: its description
// (package.txt) and what the formats take from the source tree and the build.
// Each format's writer (writers.hpp) writes its directory from the model
// alone.
#pragma once

#include "judge/package.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace exporter {

namespace fs = std::filesystem;

// Where the model comes from: the package's source tree, and the build's
// programs and statement.
struct Sources {
    fs::path root;
    fs::path solver, validator, checker, valuer;
    fs::path statement;  // the Kattis formats' problem.en.tex
};

struct Test {
    int number;
    std::string name;      // "05"
    std::string bytes;     // as data/ holds it, ending in CR LF
    std::string lf;        // the same with LF line ends
    std::string answer;    // the search solver's answer to it
    std::size_t group;     // index into the package's groups
};

// A solution in its standard-stream build, one file.
struct Submission {
    std::string file;    // its name, the solution's name and its source's extension
    std::string source;  // the definitions of its build, then its source
    int score;
};

// A test input that the validators must reject, with LF line ends as the
// Kattis exports' tests: export/invalid_input/, and for each group with a
// bound below the largest n, n one above that bound.
struct InvalidInput {
    std::string name;
    std::string bytes;
    std::string description;
    int maxN;  // the group's bound that it breaks, or 0
};

// An output that the checker must reject for a valid test (LF line ends):
// export/invalid_output/.
struct InvalidOutput {
    std::string name;
    std::string input;
    std::string answer;  // the search solver's answer to the input
    std::string output;
    std::string description;
};

// A file that a format builds: its name and bytes.
struct File {
    std::string name;
    std::string bytes;
};

// A program that a format builds from its files with its compile lines,
// each a line of the package's compile lines with the c++ that the formats
// promise.
struct Program {
    std::vector<File> files;
    std::vector<std::string> compileLines;
};

struct Model {
    twinroot::Package package;
    std::vector<Test> tests;
    std::vector<Submission> submissions;
    std::vector<InvalidInput> invalidInputs;
    std::vector<InvalidOutput> invalidOutputs;
    std::string statement;
    Program validator;  // the package's validator, and crlf before it
    Program bound;      // export/bound.cpp
    Program checker;    // the package's checker, and crlf for its input
    std::vector<File> binaries;  // the build's checker, valuer and validator, for systems that run binaries
};

Model readModel(const Sources& sources);

// `lf` with each LF turned into CR LF, as crlf.cpp does.
std::string withCrLf(const std::string& lf);

}  // namespace exporter
