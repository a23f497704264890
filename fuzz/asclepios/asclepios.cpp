// The Asclepios and Berger-Levrault readers on any bytes: the table and the records checked, the same bytes read
// twice give the same ones.

#include "common/harnais.h"
#include "exchange/lecteursxml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray octets = harnais::Octets(data, size);
    harnais::LitDeuxFois(LecteurResidents(false), octets);
    harnais::LitDeuxFois(LecteurResidents(true), octets);
    return 0;
}
