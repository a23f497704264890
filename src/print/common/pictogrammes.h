#pragma once
// The small drawings of the weekly sheets: the outside-organizer marker, the
// crush pictogram, the four dose-time pictograms and the three marks of a
// day in the drug tables. Drawn in black on white
// with a touch of colour that still reads in greyscale, at a resolution that
// stays sharp once printed.

#include <QImage>

/// Outside-organizer marker: a box with an arrow leaving it.
QImage PictoHorsPilulier();
/// Crush pictogram: a mortar and its pestle.
QImage PictoPiler();
/// Morning: a sun rising over the horizon.
QImage PictoMatin();
/// Noon: the full sun.
QImage PictoMidi();
/// Evening: a sun setting, half under the horizon, with a falling arrow.
QImage PictoSoir();
/// Bedtime: a crescent moon and a star.
QImage PictoNuit();

/// Day marks of the drug tables, told apart by their shape alone (they read
/// the same in greyscale): a day the drug is given, a filled square;
QImage PictoJourDonne();
/// its first day, when it starts at a later dose time: a bar, then a
/// triangle pointing into the week;
QImage PictoJourDebut();
/// its last day, when it stops before its starting dose time: a triangle
/// pointing to a bar.
QImage PictoJourFin();

/// The reports' mark of a line not given every day of the week: a line
/// broken in steps between two dots.
QImage PictoDistributionIrreguliere();
/// The pointer before a report's directives: a small triangle pointing right.
QImage PictoDirective();
