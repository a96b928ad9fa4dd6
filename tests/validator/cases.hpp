// The validator's verdicts, one row per case: input bytes, the exact report
// on standard output and the exit status. Used by the process tests against
// the built program and by the reading-layer tests, which feed the short
// inputs one byte per read.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace validator_test {

using namespace std::string_literals;

// An accepted input has an empty report and status 0; a rejected one has a single FAIL line, line
// feed included, and status 3. New rows must keep these pairs, as the report is compared byte for
// byte.
struct Case {
    std::string name;
    // Raw bytes, which may include NUL. A literal with a NUL inside needs the s suffix, because
    // conversion from a plain literal stops at the first NUL and would turn "5\0abc\r\n" into "5".
    // A hex escape takes in every hex digit that follows it, so "\x1a" "5" is split in two to keep
    // the 5 a character of its own.
    std::string input;
    // Quoted tokens appear here with their bytes unchanged, so a row with a NUL in its token needs
    // the s suffix on this field as well.
    std::string out;
    // Only a run of the built program has a status; the reading-layer tests compare the report
    // alone.
    int exitStatus;
};

// Names the case in test listings, in place of its bytes.
inline void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Tokens up to this many bytes are quoted whole; a longer one is quoted as
// this many bytes and "..." (validator/README.md).
constexpr std::size_t quoteLimit = 1 << 16;

// Builds the expected report for tokens too long to write out in the table. The caller shortens
// the quote itself: the "..." is part of the argument and so ends up inside the quotation marks.
inline std::string notInteger(const std::string& quote) {
    return "FAIL Expected integer, but \"" + quote + "\" found (stdin)\n";
}

// The groups follow the order in which the validator checks: a token must be there, without a
// blank before it, then be an integer, fit 64 bits, fit 32 bits and lie in the range, and only
// then do the line end and the end of input count. The first failure decides the report, so "0"
// without a line end is a range failure, not a missing EOLN.
inline const std::vector<Case>& cases() {
    // Some rows look alike but differ once the value wraps at 64 bits. 9223372036854775808 is 2^63
    // and turns negative, so the report says integer; 18446744073709551617 is 2^64 + 1 and wraps
    // to 1, so it says int64. Twenty nines wrap to a positive value as well and also give int64,
    // while a token of 21 bytes is no integer whatever its value, even when it is all zeros.
    static const std::vector<Case> table = {
        // Accepted.
        {"one", "1\r\n", "", 0},
        {"upperBound", "2323\r\n", "", 0},
        {"fourDigits", "1000\r\n", "", 0},
        {"endMarkAfterLineEnd", "5\r\n\x1a", "", 0},
        {"endMarkThenAnything", "5\r\n\x1a" "junk\r\n\xff\0 7\r\n"s, "", 0},
        {"endMarkThenSecondMark", "5\r\n\x1a\x1a", "", 0},

        // No token.
        {"empty", "", "FAIL Unexpected end of file - token expected (stdin)\n", 3},
        {"endMarkFirst", "\x1a" "5\r\n", "FAIL Unexpected end of file - token expected (stdin)\n", 3},
        {"endMarkAlone", "\x1a", "FAIL Unexpected end of file - token expected (stdin)\n", 3},

        // Leading blank.
        {"spaceFirst", " 5\r\n", "FAIL Unexpected white-space - token expected (stdin)\n", 3},
        {"tabFirst", "\t5\r\n", "FAIL Unexpected white-space - token expected (stdin)\n", 3},
        {"emptyFirstLine", "\r\n5\r\n", "FAIL Unexpected white-space - token expected (stdin)\n", 3},
        {"lineFeedFirst", "\n5\r\n", "FAIL Unexpected white-space - token expected (stdin)\n", 3},
        {"blanksOnly", " \t\r\n", "FAIL Unexpected white-space - token expected (stdin)\n", 3},

        // Not an integer.
        {"plusSign", "+5\r\n", "FAIL Expected integer, but \"+5\" found (stdin)\n", 3},
        {"exponent", "1e3\r\n", "FAIL Expected integer, but \"1e3\" found (stdin)\n", 3},
        {"loneMinus", "-\r\n", "FAIL Expected integer, but \"-\" found (stdin)\n", 3},
        {"twoMinusSigns", "--5\r\n", "FAIL Expected integer, but \"--5\" found (stdin)\n", 3},
        {"trailingMinus", "5-\r\n", "FAIL Expected integer, but \"5-\" found (stdin)\n", 3},
        {"byteOrderMark", "\xef\xbb\xbf" "5\r\n", "FAIL Expected integer, but \"\xef\xbb\xbf" "5\" found (stdin)\n", 3},
        {"endMarkAfterDigits", "5\x1a\r\n", "FAIL Expected integer, but \"5\x1a\" found (stdin)\n", 3},
        {"endMarkEndsInput", "5\x1a", "FAIL Expected integer, but \"5\x1a\" found (stdin)\n", 3},
        {"nulByte", "5\0abc\r\n"s, "FAIL Expected integer, but \"5\0abc\" found (stdin)\n"s, 3},
        {"nulFirst", "\0" "5\r\n"s, "FAIL Expected integer, but \"\0" "5\" found (stdin)\n"s, 3},
        {"byteFF", "5\xff\r\n", "FAIL Expected integer, but \"5\xff\" found (stdin)\n", 3},
        {"byteFFFirst", "\xff\r\n", "FAIL Expected integer, but \"\xff\" found (stdin)\n", 3},
        {"leadingZero", "05\r\n", "FAIL Expected integer, but \"05\" found (stdin)\n", 3},
        {"twoZeros", "00\r\n", "FAIL Expected integer, but \"00\" found (stdin)\n", 3},
        {"minusZero", "-0\r\n", "FAIL Expected integer, but \"-0\" found (stdin)\n", 3},
        {"zerosBeforeSeven", "007\r\n", "FAIL Expected integer, but \"007\" found (stdin)\n", 3},
        {"minusLeadingZero", "-05\r\n", "FAIL Expected integer, but \"-05\" found (stdin)\n", 3},
        {"twentyOneDigits", "100000000000000000000\r\n",
         "FAIL Expected integer, but \"100000000000000000000\" found (stdin)\n", 3},
        {"twentyOneBytesNegative", "-12345678901234567890\r\n",
         "FAIL Expected integer, but \"-12345678901234567890\" found (stdin)\n", 3},
        {"twentyOneZeros", "000000000000000000000\r\n",
         "FAIL Expected integer, but \"000000000000000000000\" found (stdin)\n", 3},
        {"turnsNegative", "9223372036854775808\r\n",
         "FAIL Expected integer, but \"9223372036854775808\" found (stdin)\n", 3},
        {"turnsNegativeWithMinus", "-9223372036854775809\r\n",
         "FAIL Expected integer, but \"-9223372036854775809\" found (stdin)\n", 3},
        {"twentyDigitsTurnNegative", "18446744073709551615\r\n",
         "FAIL Expected integer, but \"18446744073709551615\" found (stdin)\n", 3},
        {"twentyBytesLetterLast", "1234567890123456789a\r\n",
         "FAIL Expected integer, but \"1234567890123456789a\" found (stdin)\n", 3},
        {"wholeQuote4KiB", std::string(4096, '7') + "\r\n", notInteger(std::string(4096, '7')), 3},
        {"wholeQuoteAtLimit", std::string(quoteLimit, '8') + "\r\n", notInteger(std::string(quoteLimit, '8')), 3},
        {"shortenedQuote", std::string(quoteLimit, '8') + "9 \r\n", notInteger(std::string(quoteLimit, '8') + "..."),
         3},
        {"shortenedQuoteAtEnd", std::string(quoteLimit + 5, 'x'), notInteger(std::string(quoteLimit, 'x') + "..."), 3},

        // Out of 64 bits without turning negative.
        {"twentyNines", "99999999999999999999\r\n",
         "FAIL Expected int64, but \"99999999999999999999\" found (stdin)\n", 3},
        {"wrapsToOne", "18446744073709551617\r\n",
         "FAIL Expected int64, but \"18446744073709551617\" found (stdin)\n", 3},
        {"wrapsToZero", "18446744073709551616\r\n",
         "FAIL Expected int64, but \"18446744073709551616\" found (stdin)\n", 3},

        // Out of 32 bits.
        {"int32MaxPlusOne", "2147483648\r\n", "FAIL Expected int32, but \"2147483648\" found (stdin)\n", 3},
        {"int32MinMinusOne", "-2147483649\r\n", "FAIL Expected int32, but \"-2147483649\" found (stdin)\n", 3},
        {"int64Min", "-9223372036854775808\r\n",
         "FAIL Expected int32, but \"-9223372036854775808\" found (stdin)\n", 3},
        {"int64Max", "9223372036854775807\r\n", "FAIL Expected int32, but \"9223372036854775807\" found (stdin)\n",
         3},
        {"int64MinPlusOne", "-9223372036854775807\r\n",
         "FAIL Expected int32, but \"-9223372036854775807\" found (stdin)\n", 3},
        {"nineteenDigits", "1000000000000000000\r\n",
         "FAIL Expected int32, but \"1000000000000000000\" found (stdin)\n", 3},

        // Out of 1..2323.
        {"zero", "0\r\n", "FAIL Integer 0 violates the range [1, 2323] (stdin)\n", 3},
        {"negative", "-5\r\n", "FAIL Integer -5 violates the range [1, 2323] (stdin)\n", 3},
        {"aboveUpperBound", "2324\r\n", "FAIL Integer 2324 violates the range [1, 2323] (stdin)\n", 3},
        {"int32Max", "2147483647\r\n", "FAIL Integer 2147483647 violates the range [1, 2323] (stdin)\n", 3},
        {"int32Min", "-2147483648\r\n", "FAIL Integer -2147483648 violates the range [1, 2323] (stdin)\n", 3},
        {"zeroWithoutLineEnd", "0", "FAIL Integer 0 violates the range [1, 2323] (stdin)\n", 3},

        // Bad line end.
        {"lineFeedAlone", "5\n", "FAIL Expected EOLN (stdin)\n", 3},
        {"noLineEnd", "5", "FAIL Expected EOLN (stdin)\n", 3},
        {"carriageReturnAtEnd", "5\r", "FAIL Expected EOLN (stdin)\n", 3},
        {"carriageReturnThenDigit", "5\r" "5\n", "FAIL Expected EOLN (stdin)\n", 3},
        {"twoCarriageReturns", "5\r\r\n", "FAIL Expected EOLN (stdin)\n", 3},
        {"lineFeedThenCarriageReturn", "5\n\r", "FAIL Expected EOLN (stdin)\n", 3},
        {"spaceBeforeLineEnd", "5 \r\n", "FAIL Expected EOLN (stdin)\n", 3},
        {"tabBeforeLineEnd", "5\t\r\n", "FAIL Expected EOLN (stdin)\n", 3},
        {"endMarkAfterCarriageReturn", "5\r\x1a", "FAIL Expected EOLN (stdin)\n", 3},

        // Trailing data.
        {"secondLineEnd", "5\r\n\r\n", "FAIL Expected EOF (stdin)\n", 3},
        {"secondLine", "5\r\n6\r\n", "FAIL Expected EOF (stdin)\n", 3},
        {"spaceAfterLineEnd", "5\r\n ", "FAIL Expected EOF (stdin)\n", 3},
        {"lineFeedAfterLineEnd", "5\r\n\n", "FAIL Expected EOF (stdin)\n", 3},
        {"byteFFAfterLineEnd", "5\r\n\xff", "FAIL Expected EOF (stdin)\n", 3},
        {"nulAfterLineEnd", "5\r\n\0"s, "FAIL Expected EOF (stdin)\n", 3},
    };
    // The table is built on the first call and lives until the program ends, so callers can loop
    // over it by reference. Byte 0x1a has two roles in it: where a token or the end of input is
    // expected it ends the input, so "5\r\n\x1a" is accepted whatever follows; directly after a
    // digit it belongs to the token, and "5\x1a" is no integer. For the quote limit, 65536
    // characters are quoted whole, and one more brings the "...".
    return table;
}

}  // namespace validator_test
