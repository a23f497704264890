#pragma once
// The small drawings of the weekly sheets: the outside-organizer marker, the
// crush pictogram and the four dose-time pictograms. Drawn in black on white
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
