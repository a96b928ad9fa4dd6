#include "statement/tex.hpp"
#include "tests/process.hpp"

#include <gmpxx.h>

#include <sstream>
#include <stdexcept>

namespace statement {

namespace {

std::string testsText(const Group& group) {
    if (group.firstTest == group.lastTest) return std::to_string(group.firstTest);
    return std::to_string(group.firstTest) + "--" + std::to_string(group.lastTest);
}

std::string rangeText(const GroupRange& range) {
    if (range.examples) return "the examples";
    if (range.maxN == maxN) return "no further constraints";
    return "$n \\le " + std::to_string(range.maxN) + "$";
}

}  // namespace

std::string boundsTex() {
    return "\\newcommand{\\minn}{" + std::to_string(minN) + "}\n\\newcommand{\\maxn}{" + std::to_string(maxN) +
           "}\n";
}

std::string scoringTex(const std::vector<Group>& groups) {
    std::string tex = "\\begin{center}\n\\begin{tabular}{|c|c|l|r|}\n\\hline\n"
                      "Group & Tests & Constraints & Points \\\\\n\\hline\n";
    for (const Group& group : groups)
        tex += std::to_string(group.number) + " & " + testsText(group) + " & " + rangeText(group.range) + " & " +
               std::to_string(group.points) + " \\\\\n";
    return tex + "\\hline\n\\end{tabular}\n\\end{center}\n";
}

std::string scoringKattisTex(const std::vector<Group>& groups) {
    std::string tex = "\\begin{center}\n\\begin{tabular}{|c|r|l|}\n\\hline\n"
                      "Group & Points & Constraints \\\\\n\\hline\n";
    std::int32_t number = 0;
    for (const Group& group : groups)
        if (!group.range.examples)
            tex += std::to_string(++number) + " & " + std::to_string(group.points) + " & " +
                   rangeText(group.range) + " \\\\\n";
    return tex + "\\hline\n\\end{tabular}\n\\end{center}\n";
}

std::string examplesTex(const std::vector<Example>& examples) {
    if (examples.empty()) throw std::runtime_error("no examples");
    std::string tex = "\\begin{center}\n\\begin{tabular}{|l|l|}\n\\hline\n"
                      "\\texttt{twinroot.in} & \\texttt{twinroot.out} \\\\\n\\hline\n";
    for (const Example& example : examples)
        tex += "\\texttt{" + std::to_string(example.n) + "} & \\texttt{" + example.answer + "} \\\\\n\\hline\n";
    tex += "\\end{tabular}\n\\end{center}\n";

    const std::string twice = examples.front().answer + examples.front().answer;
    const mpz_class square(twice);
    const mpz_class root = sqrt(square);
    if (root * root != square) throw std::runtime_error("the first example's answer written twice is no square");
    return tex + "\\examplenote{1}{" + examples.front().answer + "}{" + twice + "}{" + root.get_str() + "}\n";
}

std::string flattenTex(const std::string& text, const std::vector<std::filesystem::path>& dirs) {
    std::istringstream lines(text);
    std::string flat, line;
    while (std::getline(lines, line)) {
        if (line.starts_with('%')) continue;
        if (!line.starts_with("\\input{") || !line.ends_with('}')) {
            flat += line + '\n';
            continue;
        }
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
