// Builds the compiled-in factory bank from its recipe.
//
//   factorybank <recipe> <basic program file> <output file>
//
// Every program starts as the basic program; its voice, its step sequence, its name and its
// category come from the recipe (resources/factory_recipe.txt, which explains the format).
// The output is the 13-byte start marker, 256 program images of 4096 bytes and the 13-byte
// end marker. Anything the recipe gets wrong (unknown key, value out of range, a name too long
// or used twice, a sequence without a note) stops the tool with the line at fault.

#include "engine/CategoryNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Each program image is the first 4096 bytes of the basic program file; main refuses a shorter
// file, and any bytes past 4096 are ignored.
constexpr int imageSize = 4096;
// 16 banks of 16 programs give 256 images, so the output is 13 + 256 × 4096 + 13 = 1048602 bytes.
constexpr int banks = 16;
constexpr int programsPerBank = 16;
// The name field is bytes 195-214, padded with spaces. checkPrograms allows at most nameChars
// characters, so the last four bytes of the field are always spaces.
constexpr int nameOffset = 195;
constexpr int nameLength = 20;
constexpr int nameChars = 16;
// The category byte comes directly after the 20-byte name field.
constexpr int categoryOffset = 215;

// The sequence area holds the length at 231 and a zero spare byte at 232. Then come 8 rest-flag
// bytes per track at 233-272 and 8 tie-flag bytes per track at 273-312. Track t keeps its 64 notes
// at 313 + 128t and its 64 velocities at 377 + 128t.
constexpr int seqLengthByte = 231;
constexpr int seqSpareByte = 232;
constexpr int restFlagBytes = 233;
constexpr int tieFlagBytes = 273;
constexpr int stepNoteBytes = 313;
constexpr int stepVelocityBytes = 377;
constexpr int tracks = 5;
constexpr int maxSteps = 64;

// The pitch written for a rest step, together with velocity 0.
constexpr int restPitch = 60;
constexpr int defaultVelocity = 100;

// Each marker is 13 characters; only those 13 are copied into the output, never the string's
// terminating null.
const char startMarker[] = "RIDE5   Data>";
const char endMarker[] = "<RIDE5   Data";

struct Failure
{
    std::string message;
};

// Each program keeps a copy of its Source, so errors found after the whole recipe is read, in
// checkPrograms, still name the program's own line.
struct Source
{
    std::string file;
    int line = 0;

    [[noreturn]] void fail (const std::string& message) const
    {
        throw Failure { file + ":" + std::to_string (line) + ": " + message };
    }
};

// A voice parameter the recipe may set: its byte in the image and its value range.
// Wide parameters keep their high bits two bytes on (pitches) or one byte on (cutoff).
struct Parameter
{
    int index;
    int minValue;
    int maxValue;
    // -1 means the parameter fits in one byte. Otherwise the low 8 bits go to index and the rest
    // to highByte: filter.cutoff 1000 (0x3E8) puts 232 in byte 27 and 3 in byte 28.
    int highByte = -1;
};

std::map<std::string, Parameter> makeParameters()
{
    std::map<std::string, Parameter> p {
        { "osc1.octave", { 0, 0, 4 } },        { "osc2.octave", { 1, 0, 4 } },
        { "osc1.pitch", { 2, 0, 1400, 4 } },   { "osc2.pitch", { 3, 0, 1400, 5 } },
        { "osc1.shape", { 6, 0, 255 } },       { "osc2.shape", { 7, 0, 255 } },
        { "osc1.glide", { 8, 0, 127 } },       { "osc2.glide", { 9, 0, 127 } },
        { "osc1.keyfollow", { 10, 0, 1 } },    { "osc2.keyfollow", { 11, 0, 1 } },
        { "osc.sync", { 12, 0, 1 } },          { "glide.mode", { 19, 0, 3 } },
        { "glide.on", { 20, 0, 1 } },          { "bend.up", { 21, 0, 12 } },
        { "bend.down", { 22, 0, 24 } },        { "mix.osc1", { 23, 0, 127 } },
        { "mix.osc2", { 24, 0, 127 } },        { "mix.sub", { 25, 0, 127 } },
        { "mix.noise", { 26, 0, 127 } },       { "filter.cutoff", { 27, 0, 1023, 28 } },
        { "filter.resonance", { 29, 0, 255 } }, { "filter.drive", { 30, 0, 127 } },
        { "filter.keytrack", { 31, 0, 127 } }, { "program.volume", { 34, 0, 127 } },
        { "unison.on", { 35, 0, 1 } },         { "unison.voices", { 36, 0, 5 } },
        { "unison.detune", { 37, 0, 7 } },     { "vintage", { 43, 0, 127 } },
        { "overdrive", { 44, 0, 127 } },       { "fx.on", { 45, 0, 1 } },
        { "fx.type", { 46, 0, 12 } },          { "fx.mix", { 47, 0, 127 } },
        { "fx.time", { 48, 0, 255 } },         { "fx.feedback", { 49, 0, 255 } },
        { "fx.sync", { 50, 0, 1 } },           { "fx.syncrate", { 51, 0, 10 } },
        { "reverb.on", { 54, 0, 1 } },         { "reverb.mix", { 56, 0, 127 } },
        { "reverb.size", { 57, 0, 255 } },     { "reverb.predelay", { 58, 0, 255 } },
        { "reverb.decay", { 59, 0, 255 } },    { "reverb.tone", { 60, 0, 255 } },
        { "lfo1.freq", { 63, 0, 255 } },       { "lfo2.freq", { 64, 0, 255 } },
        { "lfo1.amount", { 65, 0, 254 } },     { "lfo2.amount", { 66, 0, 254 } },
        { "lfo1.shape", { 67, 0, 4 } },        { "lfo2.shape", { 68, 0, 4 } },
        { "lfo1.sync", { 69, 0, 1 } },         { "lfo2.sync", { 70, 0, 1 } },
        { "lfo1.dest", { 71, 0, 55 } },        { "lfo2.dest", { 72, 0, 55 } },
        { "lfo1.syncrate", { 73, 0, 14 } },    { "lfo1.reset", { 75, 0, 1 } },
        { "lfo2.reset", { 76, 0, 1 } },        { "lfo1.slew", { 77, 0, 127 } },
        { "lfo2.slew", { 78, 0, 127 } },       { "env1.amount", { 83, 0, 255 } },
        { "env2.amount", { 84, 0, 127 } },     { "env1.velocity", { 86, 0, 1 } },
        { "env2.velocity", { 87, 0, 1 } },     { "env1.attack", { 89, 0, 127 } },
        { "env2.attack", { 90, 0, 127 } },     { "env1.decay", { 92, 0, 127 } },
        { "env2.decay", { 93, 0, 127 } },      { "env1.sustain", { 95, 0, 127 } },
        { "env2.sustain", { 96, 0, 127 } },    { "env1.release", { 98, 0, 127 } },
        { "env2.release", { 99, 0, 127 } },    { "env.auxdest", { 100, 0, 54 } },
        { "env.routing", { 107, 0, 2 } },      { "clock.bpm", { 173, 30, 250 } },
        { "unison.keymode", { 174, 0, 2 } },   { "unison.retrig", { 175, 0, 1 } },
        { "osc.fm", { 177, 0, 1 } },           { "env1.delay", { 178, 0, 127 } },
        { "env2.delay", { 179, 0, 127 } },     { "env.repeat", { 181, 0, 3 } },
        { "osc2.bypass", { 182, 0, 1 } },      { "arp.on", { 218, 0, 1 } },
        { "arp.mode", { 219, 0, 4 } },         { "arp.octave", { 220, 0, 2 } },
        { "arp.repeat", { 221, 0, 3 } },       { "clock.divide", { 222, 0, 7 } },
        { "arp.relatch", { 223, 0, 1 } },      { "key.down1", { 228, 0, 1 } },
        { "key.split", { 229, 0, 127 } },      { "key.down2", { 230, 0, 1 } },
    };

    // Sixteen modulation slots, three bytes each: sources at 109-124, amounts at 125-140 and
    // destinations at 157-172.
    for (int slot = 1; slot <= 16; ++slot)
    {
        const auto prefix = "mod" + std::to_string (slot) + ".";
        p[prefix + "source"] = { 108 + slot, 0, 19 };
        p[prefix + "amount"] = { 124 + slot, 0, 254 };
        p[prefix + "dest"] = { 156 + slot, 0, 54 };
    }

    return p;
}

// Built once before main runs; addSetting and applySettings only read it.
const std::map<std::string, Parameter> parameters = makeParameters();

using Settings = std::map<std::string, int>;    // parameter key -> raw value

// A default Step is a rest at pitch 60 with velocity 0, which is exactly what writeSequence writes
// for unused steps.
struct Step
{
    enum Kind { rest, note, tie } kind = rest;
    int pitch = restPitch;
    int velocity = 0;
};

// Steps that no track line sets stay default rests, so a track given fewer tokens than the length
// rests for the rest of it.
struct Pattern
{
    int length = 16;
    std::array<std::array<Step, maxSteps>, tracks> steps {};
};

// The voice and pattern names are resolved only in checkPrograms, so a program line may name a
// voice or pattern defined further down the recipe.
struct Program
{
    Source source;
    int bank = 0;
    std::string name;
    int category = 0;
    std::string voice;
    std::string pattern;
    Settings overrides;
};

std::string trim (const std::string& s)
{
    const auto first = s.find_first_not_of (" \t\r");

    if (first == std::string::npos)
        return {};

    return s.substr (first, s.find_last_not_of (" \t\r") - first + 1);
}

// A comment starts with a "#" at the start of a word, so sharps such as "C#5" stay notes.
std::string withoutComment (const std::string& line)
{
    // A '#' counts only at the start of the line or after whitespace: "C#5" stays a note, while
    // "C5 #x" loses " #x".
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace ((unsigned char) line[i - 1])))
            return line.substr (0, i);

    return line;
}

std::vector<std::string> words (const std::string& s)
{
    std::istringstream in (s);
    std::vector<std::string> result;

    for (std::string w; in >> w;)
        result.push_back (w);

    return result;
}

std::string lower (std::string s)
{
    std::transform (s.begin(), s.end(), s.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return s;
}

// The whole text must be consumed, so "12x" fails. An out-of-range value makes std::stoi throw,
// which ends as the same "not a number" error.
int parseInt (const std::string& text, const Source& where)
{
    size_t used = 0;
    int value = 0;

    try
    {
        value = std::stoi (text, &used);
    }
    catch (...)
    {
        used = 0;
    }

    if (text.empty() || used != text.size())
        where.fail ("not a number: '" + text + "'");

    return value;
}

// "key value" or "key=value": one parameter setting, checked against its range.
void addSetting (Settings& settings, const std::string& key, const std::string& valueText, const Source& where)
{
    const auto found = parameters.find (key);

    if (found == parameters.end())
        where.fail ("unknown parameter '" + key + "'");

    const int value = parseInt (valueText, where);
    const auto& p = found->second;

    if (value < p.minValue || value > p.maxValue)
        where.fail (key + " = " + valueText + " is outside " + std::to_string (p.minValue) + "-" + std::to_string (p.maxValue));

    // A later setting of the same key replaces the earlier one, within a voice or within a
    // program's overrides.
    settings[key] = value;
}

// Note names count octaves from 0, so C5 is note 60; sharps with '#', flats with 'b'.
int parseNote (const std::string& text, const Source& where)
{
    // A token starting with a digit is a raw MIDI note number. Otherwise it is a letter, an
    // optional '#' or 'b', then an octave where C5 = 60. "C#5" gives 0 + 1 + 60 = 61, "Bb3" gives
    // 11 - 1 + 36 = 46, and "Cb0" gives -1 and fails.
    static const std::map<char, int> pitchClass { { 'C', 0 }, { 'D', 2 }, { 'E', 4 }, { 'F', 5 }, { 'G', 7 }, { 'A', 9 }, { 'B', 11 } };

    if (! text.empty() && std::isdigit ((unsigned char) text[0]))
    {
        const int note = parseInt (text, where);

        if (note < 0 || note > 127)
            where.fail ("note " + text + " is outside 0-127");

        return note;
    }

    if (text.size() < 2 || pitchClass.count ((char) std::toupper ((unsigned char) text[0])) == 0)
        where.fail ("not a note: '" + text + "'");

    int note = pitchClass.at ((char) std::toupper ((unsigned char) text[0]));
    size_t pos = 1;

    if (text[pos] == '#')
        ++note, ++pos;
    else if (text[pos] == 'b')
        --note, ++pos;

    note += 12 * parseInt (text.substr (pos), where);

    if (note < 0 || note > 127)
        where.fail ("note " + text + " is outside 0-127");

    return note;
}

// One track of a pattern: note tokens ("C5", "C5/80", "60"), "." for a rest, "_" to hold.
void parseTrack (Pattern& pattern, int track, const std::string& text, const Source& where)
{
    // Only the first tokens-count steps are written; steps after them keep what they held before
    // this line.
    const auto tokens = words (text);

    if ((int) tokens.size() > pattern.length)
        where.fail ("track " + std::to_string (track + 1) + " has more steps than the pattern's length");

    for (size_t s = 0; s < tokens.size(); ++s)
    {
        const auto& token = tokens[s];
        Step step;

        if (token == ".")
        {
            step.kind = Step::rest;
        }
        else if (token == "_")
        {
            // A hold copies the previous step's pitch and velocity, so a chain such as "C5 _ _"
            // keeps C5 throughout. Only a rest, or the first step, cannot be held.
            if (s == 0 || pattern.steps[(size_t) track][s - 1].kind == Step::rest)
                where.fail ("'_' must follow a note");

            step = pattern.steps[(size_t) track][s - 1];
            step.kind = Step::tie;
        }
        else
        {
            const auto slash = token.find ('/');
            step.kind = Step::note;
            step.pitch = parseNote (token.substr (0, slash), where);
            // With no "/velocity" the step plays at 100, so "C5/80" gives 80 and "C5" gives 100.
            step.velocity = slash == std::string::npos ? defaultVelocity : parseInt (token.substr (slash + 1), where);

            if (step.velocity < 1 || step.velocity > 127)
                where.fail ("velocity of " + token + " is outside 1-127");
        }

        pattern.steps[(size_t) track][s] = step;
    }
}

// Only note steps within the pattern's length count. A pattern whose notes all lie past its length
// is silent and is refused by checkPrograms.
bool plays (const Pattern& pattern)
{
    for (const auto& track : pattern.steps)
        for (int s = 0; s < pattern.length; ++s)
            if (track[(size_t) s].kind == Step::note)
                return true;

    return false;
}

// Matches category names case-insensitively and returns the index of the first match; a name that
// matches none ends in where.fail, which does not return.
int categoryNumber (const std::string& text, const Source& where)
{
    for (int c = 0; c < CategoryNames::numCategories; ++c)
        if (lower (CategoryNames::Name (c).toStdString()) == lower (text))
            return c;

    where.fail ("unknown category '" + text + "'");
}

struct Recipe
{
    std::map<std::string, Settings> voices;
    std::map<std::string, Pattern> patterns;
    std::vector<Program> programs;
};

// Splits at '|' and trims each field, so "Lead | Bass | warm | walk" gives four fields. A trailing
// '|' adds no empty fifth field.
std::vector<std::string> splitFields (const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in (line);

    while (std::getline (in, field, '|'))
        fields.push_back (trim (field));

    return fields;
}

// Works line by line as a small state machine. Inside a voice block, lines are settings; inside a
// pattern block, they are tracks, until 'end'. Outside any block, a line is 'voice', 'pattern' or
// 'bank', and anything else is a program line.
Recipe readRecipe (const std::string& file)
{
    std::ifstream in (file);

    if (! in)
        throw Failure { "cannot read " + file };

    Recipe recipe;
    Source where { file, 0 };

    enum class Block { none, voice, pattern } block = Block::none;
    Settings* voice = nullptr;
    Pattern* pattern = nullptr;
    int bank = -1;
    // Starts at 16 so that the first 'bank 0' passes the check that the previous bank is full.
    int programsInBank = programsPerBank;

    for (std::string line; std::getline (in, line);)
    {
        ++where.line;
        line = trim (withoutComment (line));

        if (line.empty())
            continue;

        const auto w = words (line);

        // 'end' is matched before the block's own syntax, so it always closes the current voice or
        // pattern.
        if (w[0] == "end")
        {
            if (block == Block::none)
                where.fail ("'end' outside a voice or pattern");

            block = Block::none;
            continue;
        }

        if (block == Block::voice)
        {
            const auto eq = line.find ('=');

            if (eq == std::string::npos)
                where.fail ("expected 'parameter = value'");

            addSetting (*voice, trim (line.substr (0, eq)), trim (line.substr (eq + 1)), where);
            continue;
        }

        if (block == Block::pattern)
        {
            const auto colon = line.find (':');

            if (colon == std::string::npos)
                where.fail ("expected 'track: steps'");

            const int track = parseInt (trim (line.substr (0, colon)), where);

            if (track < 1 || track > tracks)
                where.fail ("tracks are 1-5");

            parseTrack (*pattern, track - 1, line.substr (colon + 1), where);
            continue;
        }

        if (w[0] == "voice")
        {
            // voice <id> [like <id>]
            if (! (w.size() == 2 || (w.size() == 4 && w[2] == "like")))
                where.fail ("expected 'voice <name> [like <name>]'");

            if (recipe.voices.count (w[1]) != 0)
                where.fail ("voice '" + w[1] + "' defined twice");

            Settings start;

            if (w.size() == 4)
            {
                if (recipe.voices.count (w[3]) == 0)
                    where.fail ("unknown voice '" + w[3] + "'");

                // 'like' copies an earlier voice's settings as the starting point; the new voice's
                // own lines then override them.
                start = recipe.voices[w[3]];
            }

            // References into a std::map stay valid as further voices and patterns are inserted,
            // so the pointer can be used until the next 'end'.
            voice = &(recipe.voices[w[1]] = start);
            block = Block::voice;
            continue;
        }

        if (w[0] == "pattern")
        {
            // pattern <id> <length>
            if (w.size() != 3)
                where.fail ("expected 'pattern <name> <length>'");

            if (recipe.patterns.count (w[1]) != 0)
                where.fail ("pattern '" + w[1] + "' defined twice");

            Pattern p;
            p.length = parseInt (w[2], where);

            if (p.length < 1 || p.length > maxSteps)
                where.fail ("pattern length must be 1-64");

            pattern = &(recipe.patterns[w[1]] = p);
            block = Block::pattern;
            continue;
        }

        if (w[0] == "bank")
        {
            // Banks must be numbered 0, 1, 2 and so on in order, and each must follow a bank of
            // exactly 16 programs.
            if (w.size() != 2 || parseInt (w[1], where) != bank + 1)
                where.fail ("banks come in order: expected 'bank " + std::to_string (bank + 1) + "'");

            if (programsInBank != programsPerBank)
                where.fail ("bank " + std::to_string (bank) + " holds " + std::to_string (programsInBank) + " programs, not 16");

            if (++bank >= banks)
                where.fail ("there are 16 banks, 0-15");

            programsInBank = 0;
            continue;
        }

        // name | category | voice | pattern | overrides
        const auto fields = splitFields (line);

        // Four fields are required and the fifth, the overrides, is optional.
        if (fields.size() < 4 || fields.size() > 5)
            where.fail ("expected 'name | category | voice | pattern | settings'");

        if (bank < 0)
            where.fail ("program before the first 'bank'");

        if (++programsInBank > programsPerBank)
            where.fail ("more than 16 programs in bank " + std::to_string (bank));

        Program program;
        program.source = where;
        program.bank = bank;
        program.name = fields[0];
        program.category = categoryNumber (fields[1], where);
        program.voice = fields[2];
        program.pattern = fields[3];

        // Overrides are space-separated "key=value" words, so no spaces may surround '=' here,
        // unlike inside a voice block.
        if (fields.size() == 5)
            for (const auto& setting : words (fields[4]))
            {
                const auto eq = setting.find ('=');

                if (eq == std::string::npos)
                    where.fail ("expected 'parameter=value' in '" + setting + "'");

                addSetting (program.overrides, setting.substr (0, eq), setting.substr (eq + 1), where);
            }

        recipe.programs.push_back (program);
    }

    if (block != Block::none)
        where.fail ("missing 'end'");

    // A recipe that ends early, for example after bank 14 or with 15 programs in bank 15, is
    // refused.
    if (bank != banks - 1 || programsInBank != programsPerBank)
        where.fail ("the recipe must hold 16 banks of 16 programs");

    return recipe;
}

// Checked only after the whole recipe is read, so nothing is built unless every program passes.
// Names are compared in lower case, which makes "Bass" and "BASS" a duplicate.
void checkPrograms (const Recipe& recipe)
{
    std::set<std::string> names;

    for (const auto& program : recipe.programs)
    {
        const auto& where = program.source;

        if (program.name.empty() || program.name.size() > (size_t) nameChars)
            where.fail ("a name has 1-16 characters: '" + program.name + "'");

        for (unsigned char c : program.name)
            if (c < 32 || c > 126)
                where.fail ("a name is printable ASCII: '" + program.name + "'");

        if (! names.insert (lower (program.name)).second)
            where.fail ("name used twice: '" + program.name + "'");

        if (recipe.voices.count (program.voice) == 0)
            where.fail ("unknown voice '" + program.voice + "'");

        const auto pattern = recipe.patterns.find (program.pattern);

        if (pattern == recipe.patterns.end())
            where.fail ("unknown pattern '" + program.pattern + "'");

        if (! plays (pattern->second))
            where.fail ("pattern '" + program.pattern + "' has no note within its length");
    }
}

// Settings iterate in key order. Their bytes never overlap, so that order does not change the
// result.
void applySettings (std::vector<unsigned char>& image, const Settings& settings)
{
    for (const auto& [key, value] : settings)
    {
        const auto& p = parameters.at (key);
        image[(size_t) p.index] = (unsigned char) (value & 0xFF);

        if (p.highByte >= 0)
            image[(size_t) p.highByte] = (unsigned char) (value >> 8);
    }
}

// All flag bytes are cleared first, and then a bit is set per rest or tie. For track 2, step 10,
// the flag byte is 8 × 2 + 1 = 17, so the rest bit 4 goes into byte 250 and the note into byte 313
// + 256 + 10 = 579.
void writeSequence (std::vector<unsigned char>& image, const Pattern& pattern)
{
    image[seqLengthByte] = (unsigned char) pattern.length;
    image[seqSpareByte] = 0;

    for (int t = 0; t < tracks; ++t)
    {
        for (int b = 0; b < 8; ++b)
        {
            image[(size_t) (restFlagBytes + 8 * t + b)] = 0;
            image[(size_t) (tieFlagBytes + 8 * t + b)] = 0;
        }

        for (int s = 0; s < maxSteps; ++s)
        {
            // Steps past the length rest as well, so nothing stale plays when it is lengthened.
            const Step step = s < pattern.length ? pattern.steps[(size_t) t][(size_t) s] : Step {};
            const int flagByte = 8 * t + s / 8;
            const auto bit = (unsigned char) (1 << (s % 8));

            if (step.kind == Step::rest)
                image[(size_t) (restFlagBytes + flagByte)] |= bit;

            if (step.kind == Step::tie)
                image[(size_t) (tieFlagBytes + flagByte)] |= bit;

            image[(size_t) (stepNoteBytes + 128 * t + s)] = (unsigned char) step.pitch;
            image[(size_t) (stepVelocityBytes + 128 * t + s)] = (unsigned char) step.velocity;
        }
    }
}

// Layers the image from the basic program, then the voice, then the program's overrides (which win
// over the voice), then the name, category and sequence.
std::vector<unsigned char> buildImage (const Recipe& recipe, const Program& program, const std::vector<unsigned char>& basic)
{
    std::vector<unsigned char> image (basic.begin(), basic.begin() + imageSize);

    applySettings (image, recipe.voices.at (program.voice));
    applySettings (image, program.overrides);

    for (int i = 0; i < nameLength; ++i)
        image[(size_t) (nameOffset + i)] = i < (int) program.name.size() ? (unsigned char) program.name[(size_t) i] : ' ';

    image[categoryOffset] = (unsigned char) program.category;
    writeSequence (image, recipe.patterns.at (program.pattern));
    return image;
}

std::vector<unsigned char> readFile (const std::string& file)
{
    std::ifstream in (file, std::ios::binary);

    if (! in)
        throw Failure { "cannot read " + file };

    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

// Writes beside the target and then renames, so a failed write leaves any earlier output
// untouched.
void writeFileAtomically (const std::string& file, const std::vector<unsigned char>& bytes)
{
    const std::string temp = file + ".part";
    {
        std::ofstream out (temp, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());

        if (! out)
            throw Failure { "cannot write " + temp };
    }

    if (std::rename (temp.c_str(), file.c_str()) != 0)
        throw Failure { "cannot write " + file };
}
} // namespace

// Exits with 2 for wrong usage and 1 for any Failure. The basic program and the whole recipe are
// read and checked before any output is built.
int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: factorybank <recipe> <basic program file> <output file>\n";
        return 2;
    }

    try
    {
        const auto basic = readFile (argv[2]);

        if (basic.size() < (size_t) imageSize)
            throw Failure { std::string (argv[2]) + ": shorter than one program image" };

        const auto recipe = readRecipe (argv[1]);
        checkPrograms (recipe);

        // Images follow the recipe's program order, which is bank order, so program n of bank b
        // sits at 13 + (16b + n) × 4096.
        std::vector<unsigned char> out (startMarker, startMarker + 13);

        for (const auto& program : recipe.programs)
        {
            const auto image = buildImage (recipe, program, basic);
            out.insert (out.end(), image.begin(), image.end());
        }

        out.insert (out.end(), endMarker, endMarker + 13);
        writeFileAtomically (argv[3], out);
    }
    catch (const Failure& f)
    {
        std::cerr << "factorybank: " << f.message << "\n";
        return 1;
    }

    return 0;
}
