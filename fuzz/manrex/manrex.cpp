// The PharmaGest / WinPharma Manrex reader on any bytes: records checked, the same bytes read twice give the
// same records.

#include "common/harnais.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray octets = harnais::Octets(data, size);
    harnais::LitDeuxFois(LecteurPharmagest(), octets);
    return 0;
}
