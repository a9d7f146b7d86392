// Writes the basic program file from its readable byte list.
//
//   basicprog <byte list> <output file>
//
// Any line it cannot read stops it with an error, so a typo never reaches the build.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Carries one error message from deep in the parser up to main, which prints it after the byte
// list's file name and returns 1.
struct Failure
{
    std::string message;
};

[[noreturn]] void fail (int lineNumber, const std::string& message)
{
    throw Failure { "line " + std::to_string (lineNumber) + ": " + message };
}

// Only unsigned decimal digits pass, so a sign, a space or a hex prefix fails here; a negative
// offset or value can never reach checkedRange.
long parseNumber (const std::string& text, int lineNumber)
{
    if (text.empty() || text.find_first_not_of ("0123456789") != std::string::npos)
        fail (lineNumber, "not a number: '" + text + "'");

    return std::stol (text);
}

// Strips spaces, tabs and carriage returns at both ends; a line of nothing but these gives an
// empty string.
std::string trim (const std::string& s)
{
    const auto first = s.find_first_not_of (" \t\r");

    if (first == std::string::npos)
        return {};

    return s.substr (first, s.find_last_not_of (" \t\r") - first + 1);
}

std::vector<unsigned char> readByteList (std::istream& in)
{
    std::vector<unsigned char> bytes;
    bool sized = false;
    std::string line;
    int lineNumber = 0;

    // Every write goes through here: it must come after the 'size' line and fall inside the file.
    // A reversed range such as "5-3: 1" fails too.
    auto checkedRange = [&] (long first, long last)
    {
        if (! sized)
            fail (lineNumber, "bytes set before 'size'");

        if (first > last || last >= (long) bytes.size())
            fail (lineNumber, "bytes outside the file");
    };

    while (std::getline (in, line))
    {
        ++lineNumber;
        // Everything from the first '#' to the end of the line is a comment, and a blank result is
        // skipped.
        line = trim (line.substr (0, line.find ('#')));

        if (line.empty())
            continue;

        // The single 'size N' line fills the file with N zero bytes, so any byte no later line
        // sets is written as 0.
        if (line.rfind ("size ", 0) == 0)
        {
            if (sized)
                fail (lineNumber, "second 'size'");

            bytes.assign ((size_t) parseNumber (trim (line.substr (5)), lineNumber), 0);
            sized = true;
            continue;
        }

        // 'text offset length "string"': the string lies between the first and last quote on the
        // line. It is padded with spaces to its field length, so text 10 4 "AB" writes 'A', 'B', '
        // ', ' ' into bytes 10-13.
        if (line.rfind ("text ", 0) == 0)
        {
            std::istringstream fields (line.substr (5));
            std::string offsetText, lengthText;
            fields >> offsetText >> lengthText;

            const auto open = line.find ('"');
            const auto close = line.rfind ('"');

            // A line with a single quote has the same first and last quote position.
            if (open == std::string::npos || close == open)
                fail (lineNumber, "text needs a quoted string");

            const std::string text = line.substr (open + 1, close - open - 1);
            const long offset = parseNumber (offsetText, lineNumber);
            const long length = parseNumber (lengthText, lineNumber);

            // Requiring length of at least 1 also ensures that offset + length - 1 is not below
            // offset, so checkedRange sees a forward range.
            if (length < 1 || (long) text.size() > length)
                fail (lineNumber, "text longer than its field");

            checkedRange (offset, offset + length - 1);

            for (long i = 0; i < length; ++i)
            {
                const unsigned char c = i < (long) text.size() ? (unsigned char) text[(size_t) i] : ' ';

                if (c < 32 || c > 126)
                    fail (lineNumber, "text must be printable ASCII");

                bytes[(size_t) (offset + i)] = c;
            }

            continue;
        }

        // Any other line fills a byte or a range with one value: "4-6: 255" sets bytes 4, 5 and 6,
        // and "9: 1" sets byte 9 only.
        const auto colon = line.find (':');

        if (colon == std::string::npos)
            fail (lineNumber, "expected 'first[-last]: value'");

        const std::string where = trim (line.substr (0, colon));
        const long value = parseNumber (trim (line.substr (colon + 1)), lineNumber);
        const auto dash = where.find ('-');
        const long first = parseNumber (trim (where.substr (0, dash)), lineNumber);
        const long last = dash == std::string::npos ? first : parseNumber (trim (where.substr (dash + 1)), lineNumber);

        if (value > 255)
            fail (lineNumber, "value above 255");

        checkedRange (first, last);

        for (long i = first; i <= last; ++i)
            bytes[(size_t) i] = (unsigned char) value;
    }

    // An input with no 'size' line, empty files included, is refused rather than written as an
    // empty file.
    if (! sized)
        fail (lineNumber, "no 'size' line");

    return bytes;
}
} // namespace

// Exit codes: 2 for wrong usage, 1 for an unreadable input, a bad line or a failed write, and 0
// once the output file is in place.
int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: basicprog <byte list> <output file>\n";
        return 2;
    }

    std::ifstream in (argv[1]);

    if (! in)
    {
        std::cerr << "basicprog: cannot read " << argv[1] << "\n";
        return 1;
    }

    try
    {
        const auto bytes = readByteList (in);

        // Written beside the target and renamed, so a failed run leaves no half file behind.
        const std::string temp = std::string (argv[2]) + ".part";
        {
            std::ofstream out (temp, std::ios::binary | std::ios::trunc);
            out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());

            if (! out)
            {
                std::cerr << "basicprog: cannot write " << temp << "\n";
                return 1;
            }
        }

        // Only after a complete write does the output name appear, replacing whatever file had
        // that name before.
        if (std::rename (temp.c_str(), argv[2]) != 0)
        {
            std::cerr << "basicprog: cannot write " << argv[2] << "\n";
            return 1;
        }
    }
    catch (const Failure& f)
    {
        std::cerr << argv[1] << ": " << f.message << "\n";
        return 1;
    }

    return 0;
}
