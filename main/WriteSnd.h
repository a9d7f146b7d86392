#pragma once

#include "engine/VemoraJuce.h"

#include <memory>

class ProcessorAccess;
class HdsBut;
class LCD_Comp;

// The write window: the slot a program is written to, its name and category. The main window
// acts on its WRITE and CANCEL buttons (both id 999) and on its program display's clicks.
class WriteSnd : public juce::Component
{
public:
    explicit WriteSnd (ProcessorAccess& processor);
    ~WriteSnd() override;

    // Opens the inline rename editor with the given name.
    void ChangeName (const juce::String& name);

    // Lays the window out for the given width and height.
    void SetPosition (int width, int height);

    void paint (juce::Graphics& g) override;

    std::unique_ptr<HdsBut> writeButton;
    std::unique_ptr<HdsBut> cancelButton;
    std::unique_ptr<LCD_Comp> display; // bank, program and name of the chosen slot

private:
    ProcessorAccess& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteSnd)
};
