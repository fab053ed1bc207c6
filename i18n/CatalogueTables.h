#pragma once
// The tables of the languages, one file each (Catalogue_xx.cpp); UserText.cpp indexes them.

#include "i18n/UserText.h"

#include <span>

std::span<const TCatalogueEntry> EnglishEntries();
std::span<const TCatalogueEntry> GermanEntries();
std::span<const TCatalogueEntry> FrenchEntries();
std::span<const TCatalogueEntry> SpanishEntries();
std::span<const TCatalogueEntry> JapaneseEntries();
