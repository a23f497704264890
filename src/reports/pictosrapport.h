#pragma once
// The marks of the weekly and adherence reports that the weekly sheets do
// not have (the outside-organizer and crush marks are theirs, pictogrammes.h).

#include <QImage>

/// A line not given every day of the week: a broken line between two dots.
QImage PictoDistributionIrreguliere();
/// The pointer before a directives text: a small triangle pointing right.
QImage PictoDirective();
