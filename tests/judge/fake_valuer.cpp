// A valuer for the judge's tests: it shows on standard error exactly what it
// was fed, prints a fixed score and ends with a fixed exit status, so that
// the tests see the bytes the judge sends and where its score comes from.
#include <iostream>
#include <iterator>
#include <string>

int main() {
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::cerr << input;
    if (FAKE_VALUER_EXIT == 0) std::cout << "100";
    return FAKE_VALUER_EXIT;
}
