#include "main/WriteSnd.h"

#include "engine/ProcessorAccess.h"
#include "kit/HdsBut.h"
#include "kit/LCD_Comp.h"

WriteSnd::WriteSnd (ProcessorAccess& p) : processor (p) {}
WriteSnd::~WriteSnd() = default;
void WriteSnd::ChangeName (const juce::String&) {}
void WriteSnd::SetPosition (int, int) {}
void WriteSnd::paint (juce::Graphics&) {}
