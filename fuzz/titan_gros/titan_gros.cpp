// The reader of the large TITAN XML files, every day or not on any bytes: the table and the records checked, the same bytes read
// twice give the same ones.

#include "common/harnais.h"
#include "exchange/lecteursxml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray octets = harnais::Octets(data, size);
    TousLesJoursNetSoins() = false;
    harnais::LitDeuxFois(LecteurTitanXml(true), octets);
    TousLesJoursNetSoins() = true;
    harnais::LitDeuxFois(LecteurTitanXml(true), octets);
    return 0;
}
