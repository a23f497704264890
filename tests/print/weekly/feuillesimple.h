#pragma once
// A plain by-number sheet and supplement for the engine's tests: every fact
// of the staged week on the page, with element geometry a test may change
// (short day rows, for instance), without the drawings of the real sheets.

#include "print/weekly/commandesemainier.h"

#include <memory>

std::unique_ptr<report::Report> FeuilleNumeroSimple(const ContexteFeuille &c);
std::unique_ptr<report::Report> FeuilleSupplementSimple(const ContexteFeuille &c);
