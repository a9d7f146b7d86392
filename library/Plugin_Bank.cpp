#include "library/Plugin_Bank.h"
#include "library/Plugin_File.h"

Plugin_Bank::Plugin_Bank() = default;
Plugin_Bank::~Plugin_Bank() = default;
void Plugin_Bank::resized() {}
