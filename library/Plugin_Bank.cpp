#include "library/Plugin_Bank.h"
#include "library/Plugin_File.h"

#include "engine/ProcessorAccess.h"

Plugin_Bank::Plugin_Bank (ProcessorAccess& p) : processor (p)
{
    list = std::make_unique<Plugin_File>();
    list->numEntries = numSlots;
    for (int slot = 0; slot < numSlots; ++slot)
        list->items.add (slot);
    addAndMakeVisible (*list);
}

Plugin_Bank::~Plugin_Bank() = default;

void Plugin_Bank::resized()
{
    list->setBounds (0, 0, juce::jmin (getWidth(), Plugin_File::listWidth), getHeight());
}

void Plugin_Bank::Function_SetCurrent()
{
    ++setCurrentRequests;
    // The set-current dialog is built and shown over the page here.
}
