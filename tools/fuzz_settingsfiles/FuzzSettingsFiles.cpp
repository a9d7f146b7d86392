// Arbitrary file contents into the settings folder's three readers: never a crash, never a read
// or write out of bounds, and what each reader answers stays within what the file holds.
// Seeds: the saved settings-folder files of tests/fixtures (tools/fuzz_settingsfiles/seeds).

#include "engine/SettingsFileReaders.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never shut down: the fuzzer exits through exit(), after JUCE's own statics are gone.
    static auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInit);

    if (size == 0)
        return 0;

    // The first byte picks the reader; for the bank cache it can also put the right start marker
    // and pad to the written size, so that the fuzzer reaches the bank checks behind them.
    const int mode = data[0] % 4;
    std::vector<uint8_t> bytes (data + 1, data + size); // exactly the file's bytes, so overreads show

    using R = SettingsFileReaders;

    switch (mode)
    {
        case 0:
        {
            juce::MemoryBlock record;
            const bool sound = R::readRecord (bytes.data(), bytes.size(), record);
            if ((sound && bytes.size() < (size_t) R::recordSize)
                || record.getSize() != juce::jmax (bytes.size(), (size_t) R::recordSize))
                std::abort();
            // Every byte but the mended velocity is the file's, or the default where a field was mended.
            const auto defaults = R::defaultRecord();
            const auto* r = static_cast<const uint8_t*> (record.getData());
            const auto* d = static_cast<const uint8_t*> (defaults.getData());
            for (size_t i = 0; i < bytes.size(); ++i)
                if (i != (size_t) R::keyVelocityByte && r[i] != bytes[i] && (i >= (size_t) R::recordSize || r[i] != d[i]))
                    std::abort();
            // What was mended reads as sound.
            juce::MemoryBlock again;
            if (! R::readRecord (record.getData(), record.getSize(), again) || again != record)
                std::abort();
            break;
        }

        case 1:
        {
            juce::StringArray names { "A", "B" };
            int chunkChoice = 0;
            const bool wellFormed = R::readPorts (bytes.data(), bytes.size(), names, chunkChoice);
            if (names.size() != 4 || names[3] != juce::String (chunkChoice))
                std::abort();
            if (wellFormed && (bytes.empty() || bytes.back() != 0x12))
                std::abort();
            break;
        }

        default:
        {
            if (mode == 3)
            {
                if (bytes.size() < (size_t) R::markerSize)
                    bytes.resize ((size_t) R::markerSize);
                std::memcpy (bytes.data(), R::startMarker, (size_t) R::markerSize);
                bytes.resize ((size_t) R::cacheSize - (bytes.size() % 2 != 0 ? 0 : 13)); // with and without the end marker's room
            }

            const auto found = R::readBankCache (bytes.data(), bytes.size());
            if (found.wholeBanks < 0 || found.wholeBanks > R::numBanks
                || (found.wholeBanks > 0 && R::bankOffset (found.wholeBanks) > bytes.size())
                || (found.intact && found.wholeBanks != R::numBanks))
                std::abort();

            // What the engine does with them: copy each whole bank.
            std::vector<uint8_t> bank ((size_t) R::bankBytes);
            for (int b = 0; b < found.wholeBanks; ++b)
                std::memcpy (bank.data(), bytes.data() + R::bankOffset (b), bank.size());
            break;
        }
    }

    return 0;
}
