// The two Kattis formats: the legacy problem format, and the problem
// package format 2025-09. They share the validators, the output validator,
// the test data (LF line ends) and the submissions' files; they differ in
// problem.yaml, the statement's folder, the groups' settings and where the
// expected scores are stated.

#include "export/writers.hpp"

#include <algorithm>
#include <map>

namespace exporter {

namespace {

std::string number(int value) { return std::to_string(value); }

// "1.0" for 1000 ms, "1.5" for 1500.
std::string seconds(int milliseconds) {
    std::string text = number(milliseconds / 1000) + ".";
    std::string fraction = number(1000 + milliseconds % 1000).substr(1);
    fraction.erase(std::max<std::size_t>(1, fraction.find_last_not_of('0') + 1));
    return text + fraction;
}

// A secret group's folder: groupK, K as the Kattis statement numbers the
// groups after the samples' group.
std::string groupFolder(std::size_t group) { return "group" + number(static_cast<int>(group)); }

// The build script of a program: its compile lines, run beside its files.
std::string buildScript(const Program& program) {
    std::string script = "#!/bin/sh\n"
                         "# The package's compile lines, with the c++ that the format promises.\n"
                         "cd \"$(dirname \"$0\")\"";
    for (std::size_t i = 0; i < program.compileLines.size(); ++i)
        script += std::string(" &&") + (i + 1 == program.compileLines.size() ? " exec " : " ") + program.compileLines[i];
    return script + "\n";
}

void writeProgram(const fs::path& dir, const Program& program, const std::string& run) {
    for (const File& file : program.files) writeText(dir / file.name, file.bytes);
    writeExecutable(dir / "build", buildScript(program));
    writeExecutable(dir / "run", run);
}

// The package's validator accepts with exit status 0 and rejects with 3 and
// one FAIL line; the formats want 42 and 43. It reads the test as the
// package writes it, with CR LF.
const char* const validatorRun = R"(#!/bin/sh
# run [flags] < test: the package's validator on the test, each LF of it
# turned back into the CR LF that the validator requires (the format's test
# data end their lines with LF; CR LF in them becomes CR CR LF, which it
# rejects). It accepts with exit status 0 and rejects with 3 and one FAIL
# line on standard output; the format wants 42 and 43, and anything else is
# a failure. The flags are the bound validator's; the package's validator
# takes none.
dir=$(dirname "$0")
"$dir/crlf" | "$dir/validator"
case $? in
0) exit 42 ;;
3) exit 43 ;;
*) exit 1 ;;
esac
)";

const char* const boundRun = R"(#!/bin/sh
# run [max_n N] < test: accepts (42) a test whose n is at most N and rejects
# (43) one above it, with one FAIL line on standard output.
exec "$(dirname "$0")/bound" "$@"
)";

// The checker answers with 0 accepted, 4 presentation error, 5 wrong answer,
// 6 check failed, and one line on standard error. The formats have no
// presentation error, and any exit status but 42 and 43 is a judge error.
const char* const checkerRun = R"(#!/bin/sh
# run INPUT ANSWER FEEDBACK_DIR [arguments] < team output. The checker reads
# INPUT as the package writes a test, with CR LF, so it gets the test through
# crlf; it reads the team output, standard input, as its OUTPUT. ANSWER is not
# needed (every valid X is right) and the further arguments are not the
# checker's. Its 0 becomes 42, its 4 and 5 become 43 (the format has no
# presentation error), its line goes to FEEDBACK_DIR/judgemessage.txt; check
# failed or a crash becomes exit status 1, a judge error, with the line on
# standard error too.
dir=$(dirname "$0")
exec 3<&0
"$dir/crlf" <"$1" | "$dir/checker" /dev/stdin /dev/fd/3 2>"$3/judgemessage.txt"
case $? in
0) exit 42 ;;
4 | 5) exit 43 ;;
*)
    cat "$3/judgemessage.txt" >&2
    exit 1
    ;;
esac
)";

void writeInputValidators(const Model& model, const fs::path& dir) {
    writeProgram(dir / "validator", model.validator, validatorRun);
    writeProgram(dir / "bound", model.bound, boundRun);
}

void writeOutputValidator(const Model& model, const fs::path& dir) { writeProgram(dir, model.checker, checkerRun); }

void writeCase(const fs::path& dir, const Test& test) {
    writeText(dir / (test.name + ".in"), test.lf);
    writeText(dir / (test.name + ".ans"), test.answer);
}

// Every test in `data`: the samples in sample/, each other group in
// secret/groupK/.
void writeTests(const Model& model, const fs::path& data) {
    for (const Test& test : model.tests)
        writeCase(test.group == 0 ? data / "sample" : data / "secret" / groupFolder(test.group), test);
}

std::string legacyProblemYaml(const twinroot::Package& package) {
    std::string yaml = "name: " + yamlString(package.title) + "\nuuid: " + package.uuid +
                       "\nauthor: " + yamlString(package.author) + "\n";
    if (!package.source.empty()) yaml += "source: " + yamlString(package.source) + "\n";
    if (!package.sourceUrl.empty()) yaml += "source_url: " + yamlString(package.sourceUrl) + "\n";
    yaml += "license: " + package.license + "\n";
    if (!package.rightsOwner.empty()) yaml += "rights_owner: " + yamlString(package.rightsOwner) + "\n";
    return yaml + "type: scoring\n"
                  "validation: custom\n"
                  "grading:\n"
                  "  show_test_data_groups: true\n"
                  "limits:\n"
                  "  memory: " + number(package.memoryLimitMib) + "\n";
}

std::string problemYaml2025(const twinroot::Package& package) {
    std::string yaml = "problem_format_version: 2025-09\n"
                       "type: scoring\n"
                       "name: " + yamlString(package.title) + "\n"
                       "uuid: " + package.uuid + "\n"
                       "credits: " + yamlString(package.author) + "\n";
    if (!package.sourceUrl.empty())
        yaml += "source:\n  name: " + yamlString(package.source) + "\n  url: " + yamlString(package.sourceUrl) + "\n";
    else if (!package.source.empty())
        yaml += "source: " + yamlString(package.source) + "\n";
    yaml += "license: " + package.license + "\n";
    if (!package.rightsOwner.empty()) yaml += "rights_owner: " + yamlString(package.rightsOwner) + "\n";
    yaml += "limits:\n  time_limit: " + seconds(package.timeLimitMs) + "\n";
    // The time limit must be a whole number of time_resolution, 1 s by default.
    if (package.timeLimitMs % 1000 != 0) yaml += "  time_resolution: 0.001\n";
    return yaml + "  memory: " + number(package.memoryLimitMib) + "\n";
}

}  // namespace

void writeKattisLegacy(const Model& model, const fs::path& dir) {
    const twinroot::Package& package = model.package;
    writeText(dir / "problem.yaml", legacyProblemYaml(package));
    writeText(dir / "problem_statement/problem.en.tex", model.statement);

    // The score is data/secret's, the sum of its groups; each group is all or
    // nothing: a rejected test ends it, and the minimum of its tests' scores
    // is its points or 0. The ranges let the verifier tell a full score from
    // a partial one.
    const std::string full = number(package.fullScore());
    writeText(dir / "data/testdata.yaml", "on_reject: continue\nrange: 0 " + full + "\ngrader_flags: sum ignore_sample\n");
    writeText(dir / "data/sample/testdata.yaml", "accept_score: 0\nrange: 0 0\ngrader_flags: sum\n");
    writeText(dir / "data/secret/testdata.yaml",
              "range: 0 " + full + "\ngrader_flags: sum first_error accept_if_any_accepted\n");
    for (std::size_t group = 1; group < package.groups.size(); ++group) {
        const std::string points = number(package.groups[group].points);
        writeText(dir / "data/secret" / groupFolder(group) / "testdata.yaml",
                  "on_reject: break\naccept_score: " + points + "\nrange: 0 " + points +
                      "\ngrader_flags: min\ninput_validator_flags: max_n " + number(package.groups[group].maxN) + "\n");
    }
    writeTests(model, dir / "data");

    writeInputValidators(model, dir / "input_validators");
    writeOutputValidator(model, dir / "output_validators/checker");
    // Only the folder states what a submission must get.
    for (const Submission& submission : model.submissions) {
        const char* folder = submission.score == package.fullScore() ? "accepted"
                             : submission.score == 0                 ? "wrong_answer"
                                                                     : "partially_accepted";
        writeText(dir / "submissions" / folder / submission.file, submission.source);
    }
}

void writeKattis2025(const Model& model, const fs::path& dir) {
    const twinroot::Package& package = model.package;
    writeText(dir / "problem.yaml", problemYaml2025(package));
    writeText(dir / "statement/problem.en.tex", model.statement);

    writeText(dir / "data/secret/test_group.yaml",
              "score_aggregation: sum\nmax_score: " + number(package.fullScore()) + "\n");
    for (std::size_t group = 1; group < package.groups.size(); ++group)
        writeText(dir / "data/secret" / groupFolder(group) / "test_group.yaml",
                  "score_aggregation: pass-fail\nmax_score: " + number(package.groups[group].points) +
                      "\ninput_validator_args: [max_n, '" + number(package.groups[group].maxN) + "']\n");
    writeTests(model, dir / "data");
    for (const InvalidInput& input : model.invalidInputs) {
        const fs::path base = dir / "data/invalid_input" / input.name;
        writeText(fs::path(base).replace_extension(".in"), input.bytes);
        std::string yaml;
        if (input.maxN != 0) yaml += "input_validator_args: [max_n, '" + number(input.maxN) + "']\n";
        writeText(fs::path(base).replace_extension(".yaml"), yaml + "description: " + yamlQuoted(input.description) + "\n");
    }
    for (const InvalidOutput& output : model.invalidOutputs) {
        const fs::path base = dir / "data/invalid_output" / output.name;
        writeText(fs::path(base).replace_extension(".in"), output.input);
        writeText(fs::path(base).replace_extension(".ans"), output.answer);
        writeText(fs::path(base).replace_extension(".out"), output.output);
        writeText(fs::path(base).replace_extension(".yaml"), "description: " + yamlQuoted(output.description) + "\n");
    }

    writeInputValidators(model, dir / "input_validators");
    writeOutputValidator(model, dir / "output_validator");
    // A partial score comes from wrong answers alone (the tests check that),
    // so every submission below the full score goes in wrong_answer/;
    // submissions.yaml states each one's exact score.
    std::map<std::string, int> scores;
    for (const Submission& submission : model.submissions) {
        const std::string path =
            (submission.score == package.fullScore() ? "accepted/" : "wrong_answer/") + submission.file;
        writeText(dir / "submissions" / path, submission.source);
        scores[path] = submission.score;
    }
    std::string yaml;
    for (const auto& [path, score] : scores) yaml += path + ":\n  score: " + number(score) + ".0\n";
    writeText(dir / "submissions/submissions.yaml", yaml);
}

}  // namespace exporter
