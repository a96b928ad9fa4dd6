// The generated parts of the statement, as LaTeX text.
#pragma once

#include "judge/package.hpp"
#include "statement/package.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace statement {

// `text` with LaTeX's special characters escaped.
std::string escapeTex(const std::string& text);

// \problemtitle, \inputfile, \outputfile, \timelimit and \memorylimit.
std::string packageTex(const twinroot::Package& package);

// \problemname{TITLE}, the Kattis formats' title line.
std::string problemNameTex(const twinroot::Package& package);

// \minn and \maxn, the bounds of n.
std::string boundsTex(const twinroot::Package& package);

// The table of groups: group, tests, range of n, points.
std::string scoringTex(const twinroot::Package& package);

// The same for the Kattis formats, where the examples are the samples and no
// group: the other groups numbered from 1, without their tests.
std::string scoringKattisTex(const twinroot::Package& package);

// A group's constraints as the tables state them: "the examples" for the
// first group, "no further constraints" for a group up to the largest n,
// "$n \le MAX_N$" otherwise.
std::string rangeText(const twinroot::Package& package, std::size_t group);

// The examples' table, and the note on the first one: its answer written
// twice and the square root of that (throws when it is no square).
std::string examplesTex(const twinroot::Package& package, const std::vector<Example>& examples);

// `text` with full-line comments dropped and each line "\input{NAME}"
// replaced, recursively, by the file NAME.tex from the first of `dirs` that
// holds it.
std::string flattenTex(const std::string& text, const std::vector<std::filesystem::path>& dirs);

}  // namespace statement
