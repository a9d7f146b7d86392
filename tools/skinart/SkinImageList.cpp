/*
 * Parses the skin list text into image specs. Each unindented line starts a new image with its
 * symbol, size, painter and key=value words, and each indented line below it adds a detail to the
 * latest image. Problems are collected, with line numbers, in the caller's array, and if any exist
 * at the end the whole result is emptied. The spec accessors read typed values from the key map,
 * using a fallback only when a key is absent.
 */
#include "tools/skinart/SkinImageList.h"

juce::String SkinImageSpec::fileName() const
{
    // Drops the last four characters, so resource_knob_png becomes resource_knob.png; this relies
    // on the symbol having passed isValidSymbol.
    return symbol.dropLastCharacters (4) + ".png";
}

int SkinImageSpec::intKey (const juce::String& key, int fallback) const
{
    // A key that is present but not numeric gives 0 rather than the fallback.
    return keys.containsKey (key) ? keys[key].getIntValue() : fallback;
}

float SkinImageSpec::floatKey (const juce::String& key, float fallback) const
{
    return keys.containsKey (key) ? keys[key].getFloatValue() : fallback;
}

juce::Point<int> SkinImageSpec::sizeKey (const juce::String& key) const
{
    if (! keys.containsKey (key))
        return {};
    const auto value = keys[key];
    // For example, "120x40" gives (120, 40), and "120" with no x gives (120, 0).
    return { value.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
             value.fromFirstOccurrenceOf ("x", false, false).getIntValue() };
}

namespace
{
// Splits a line into words; a double-quoted run is one word (kept with its quotes).
juce::StringArray splitWords (const juce::String& line)
{
    juce::StringArray words;
    juce::String current;
    bool quoted = false;
    for (auto c : line)
    {
        // The quote is toggled before the whitespace test, so the quote characters stay in the
        // word. An unclosed quote runs to the end of the line.
        if (c == '"')
            quoted = ! quoted;
        if (! quoted && juce::CharacterFunctions::isWhitespace (c))
        {
            if (current.isNotEmpty())
                words.add (current);
            current.clear();
            continue;
        }
        current += juce::String::charToString (c);
    }
    if (current.isNotEmpty())
        words.add (current);
    return words;
}

bool isValidSymbol (const juce::String& s)
{
    // Besides the fixed prefix and suffix, only ASCII letters, digits and underscores are allowed.
    return s.startsWith ("resource_") && s.endsWith ("_png")
           && s.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
}
} // namespace

std::vector<SkinImageSpec> SkinImageList::parse (const juce::String& text, juce::StringArray& errors)
{
    std::vector<SkinImageSpec> images;
    juce::StringArray lines;
    lines.addLines (text);

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto raw = lines[i];
        const auto where = "line " + juce::String (i + 1) + ": ";
        // Blank lines and # lines are skipped, but they still count toward the reported line
        // numbers.
        if (raw.trim().isEmpty() || raw.trimStart().startsWithChar ('#'))
            continue;

        const auto words = splitWords (raw);
        // Whether a line is an image line or a detail line depends only on its first character
        // being whitespace.
        const bool detail = juce::CharacterFunctions::isWhitespace (raw[0]);

        if (! detail)
        {
            SkinImageSpec spec;
            // The fields are read before the word count is checked. JUCE's StringArray returns an
            // empty string for an index out of range, so a short line leads to the error below
            // rather than a crash.
            spec.symbol = words[0];
            spec.width = words[1].getIntValue();
            spec.height = words[2].getIntValue();
            spec.painter = words[3];
            if (! isValidSymbol (spec.symbol))
                errors.add (where + "bad symbol '" + spec.symbol + "' (resource_..._png expected)");
            if (words.size() < 4 || spec.width <= 0 || spec.height <= 0)
                errors.add (where + "expected <symbol> <width> <height> <painter>");
            for (int w = 4; w < words.size(); ++w)
            {
                if (! words[w].contains ("="))
                    errors.add (where + "expected key=value, got '" + words[w] + "'");
                // A word without = is still stored, with the whole word as its key and an empty
                // value. A repeated key keeps the last value.
                spec.keys.set (words[w].upToFirstOccurrenceOf ("=", false, false),
                               words[w].fromFirstOccurrenceOf ("=", false, false));
            }
            // Even a faulty spec is kept, so the detail lines under it attach to it instead of
            // adding "before any image" errors.
            for (const auto& other : images)
                if (other.symbol == spec.symbol)
                    errors.add (where + "duplicate symbol " + spec.symbol);
            images.push_back (spec);
            continue;
        }

        if (images.empty())
        {
            errors.add (where + "detail line before any image");
            continue;
        }

        SkinImageSpec::Detail d;
        d.kind = words[0];
        for (int w = 1; w < words.size(); ++w)
        {
            const auto& word = words[w];
            // Words are tested in this order: quoted text, then key=value, then number, then flag.
            // A later quoted word replaces an earlier one, and words such as "-3" or "12.5" count
            // as numbers.
            if (word.startsWithChar ('"'))
                d.text = word.unquoted();
            else if (word.contains ("="))
                d.keys.set (word.upToFirstOccurrenceOf ("=", false, false), word.fromFirstOccurrenceOf ("=", false, false));
            else if (word.containsOnly ("-0123456789."))
                d.numbers.push_back (word.getFloatValue());
            else
                d.flags.add (word);
        }
        images.back().details.push_back (d);
    }

    // Any error empties the result, so a caller gets either every image or none.
    if (! errors.isEmpty())
        images.clear();
    return images;
}
