// The generated parts of the statement, as LaTeX text.
#pragma once

#include "statement/package.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace statement {

// \minn and \maxn, the bounds of n.
std::string boundsTex();

// The table of groups: group, tests, range of n, points.
std::string scoringTex(const std::vector<Group>& groups);

// The same for the Kattis format, where the examples are the samples and no
// group: the other groups numbered from 1, without their tests.
std::string scoringKattisTex(const std::vector<Group>& groups);

// The examples' table, and the note on the first one: its answer written
// twice and the square root of that (throws when it is no square).
std::string examplesTex(const std::vector<Example>& examples);

// `text` with full-line comments dropped and each line "\input{NAME}"
// replaced, recursively, by the file NAME.tex from the first of `dirs` that
// holds it.
std::string flattenTex(const std::string& text, const std::vector<std::filesystem::path>& dirs);

}  // namespace statement
