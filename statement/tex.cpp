/*
 * Turns the package's description and the solved examples into LaTeX: macro definitions, scoring
 * tables and the examples' table. These generators return strings and leave writing them to the
 * caller. Both scoring tables take their constraints from rangeText, so the wording agrees.
 * flattenTex works apart from them: it reads the files a text includes and splices them in, so
 * those files must exist before it is called.
 */
#include "statement/tex.hpp"
#include "tests/process.hpp"

#include <gmpxx.h>

#include <sstream>
#include <stdexcept>

namespace statement {

namespace {

std::string testsText(const twinroot::PackageGroup& group) {
    if (group.firstTest == group.lastTest) return std::to_string(group.firstTest);
    return std::to_string(group.firstTest) + "--" + std::to_string(group.lastTest);
}

std::string newCommand(const std::string& name, const std::string& body) {
    return "\\newcommand{\\" + name + "}{" + body + "}\n";
}

// "1 second", "2 seconds", "1.5 seconds".
std::string secondsText(int milliseconds) {
    std::string number = std::to_string(milliseconds / 1000);
    if (milliseconds % 1000 != 0) {
        // Adding 1000 keeps the fraction's leading zeros: 1050 ms gives "1050", then "050", then
        // "05", hence 1.05. The remainder is nonzero here, so the trimming below always finds a
        // digit to stop at.
        std::string fraction = std::to_string(1000 + milliseconds % 1000).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        number += "." + fraction;
    }
    return number + (milliseconds == 1000 ? " second" : " seconds");
}

}  // namespace

std::string escapeTex(const std::string& text) {
    std::string escaped;
    // One pass over the input, so the backslashes and braces put in are not escaped again. A
    // backslash before ~ or ^ would make an accent, and two backslashes a line break, so these
    // three become commands; their {} keeps a following space from being swallowed.
    for (const char c : text) {
        switch (c) {
            case '#': case '$': case '%': case '&': case '_': case '{': case '}': escaped += std::string("\\") + c; break;
            case '~': escaped += "\\textasciitilde{}"; break;
            case '^': escaped += "\\textasciicircum{}"; break;
            case '\\': escaped += "\\textbackslash{}"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string packageTex(const twinroot::Package& package) {
    return newCommand("problemtitle", escapeTex(package.title)) + newCommand("inputfile", package.name + ".in") +
           newCommand("outputfile", package.name + ".out") + newCommand("timelimit", secondsText(package.timeLimitMs)) +
           newCommand("memorylimit", std::to_string(package.memoryLimitMib) + " MiB");
}

std::string problemNameTex(const twinroot::Package& package) {
    return "\\problemname{" + escapeTex(package.title) + "}\n";
}

std::string boundsTex(const twinroot::Package& package) {
    return newCommand("minn", std::to_string(package.minN)) + newCommand("maxn", std::to_string(package.maxN));
}

std::string rangeText(const twinroot::Package& package, std::size_t group) {
    if (group == 0) return "the examples";
    // Compared by bound, not by position, so more than one group may get this text.
    if (package.groups[group].maxN == package.maxN) return "no further constraints";
    return "$n \\le " + std::to_string(package.groups[group].maxN) + "$";
}

std::string scoringTex(const twinroot::Package& package) {
    std::string tex = "\\begin{center}\n\\begin{tabular}{|c|c|l|r|}\n\\hline\n"
                      "Group & Tests & Constraints & Points \\\\\n\\hline\n";
    for (std::size_t group = 0; group < package.groups.size(); ++group)
        tex += std::to_string(group + 1) + " & " + testsText(package.groups[group]) + " & " + rangeText(package, group) +
               " & " + std::to_string(package.groups[group].points) + " \\\\\n";
    return tex + "\\hline\n\\end{tabular}\n\\end{center}\n";
}

std::string scoringKattisTex(const twinroot::Package& package) {
    std::string tex = "\\begin{center}\n\\begin{tabular}{|c|r|l|}\n\\hline\n"
                      "Group & Points & Constraints \\\\\n\\hline\n";
    // Starting at 1 skips the examples, and the index is the printed number: index 1 prints as 1
    // here but as 2 in scoringTex.
    for (std::size_t group = 1; group < package.groups.size(); ++group)
        tex += std::to_string(group) + " & " + std::to_string(package.groups[group].points) + " & " +
               rangeText(package, group) + " \\\\\n";
    return tex + "\\hline\n\\end{tabular}\n\\end{center}\n";
}

std::string examplesTex(const twinroot::Package& package, const std::vector<Example>& examples) {
    if (examples.empty()) throw std::runtime_error("no examples");
    std::string tex = "\\begin{center}\n\\begin{tabular}{|l|l|}\n\\hline\n"
                      "\\texttt{" + package.name + ".in} & \\texttt{" + package.name + ".out} \\\\\n\\hline\n";
    for (const Example& example : examples)
        tex += "\\texttt{" + std::to_string(example.n) + "} & \\texttt{" + example.answer + "} \\\\\n\\hline\n";
    tex += "\\end{tabular}\n\\end{center}\n";

    const std::string twice = examples.front().answer + examples.front().answer;
    const mpz_class square(twice);
    // GMP truncates the root, so squaring it gives the number back only for a perfect square. For
    // 13223140496 the doubled text has 22 digits, too many for 64 bits, and its root is
    // 36363636364.
    const mpz_class root = sqrt(square);
    if (root * root != square) throw std::runtime_error("the first example's answer written twice is no square");
    return tex + "\\examplenote{1}{" + examples.front().answer + "}{" + twice + "}{" + root.get_str() + "}\n";
}

std::string flattenTex(const std::string& text, const std::vector<std::filesystem::path>& dirs) {
    std::istringstream lines(text);
    std::string flat, line;
    while (std::getline(lines, line)) {
        // Dropped with its line end, since an empty line left behind would start a new paragraph
        // in LaTeX.
        if (line.starts_with('%')) continue;
        if (!line.starts_with("\\input{") || !line.ends_with('}')) {
            flat += line + '\n';
            continue;
        }
        // Seven characters precede the name and one follows: \input{bounds} has 14, so substr(7,
        // 6) gives bounds.
        const std::string name = line.substr(7, line.size() - 8) + ".tex";
        bool found = false;
        for (const std::filesystem::path& dir : dirs) {
            if (!std::filesystem::exists(dir / name)) continue;
            flat += flattenTex(twinroot_test::readFile(dir / name), dirs);
            found = true;
            break;
        }
        if (!found) throw std::runtime_error("cannot find " + name);
    }
    return flat;
}

}  // namespace statement
