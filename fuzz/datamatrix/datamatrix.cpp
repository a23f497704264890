// The reading of a drug box's DataMatrix on any scanned text (the bytes as
// Latin-1 characters, so that every code unit a scanner sends is reached):
// a code of at most 13 characters, an expiry of at most 6, no group
// separator left in the batch or the serial, and the same parts twice.

#include "common/harnais.h"
#include "data/bcb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texte = QString::fromLatin1(harnais::Octets(data, size));
    QString code = texte, expiry, batch, serial;
    DecodeDataMatrix(code, expiry, batch, serial);
    const QChar gs(29);
    VERIFIE(code.size() <= 13);
    VERIFIE(expiry.size() <= 6);
    VERIFIE(!batch.contains(gs) && !serial.contains(gs));
    QString code2 = texte, expiry2, batch2, serial2;
    DecodeDataMatrix(code2, expiry2, batch2, serial2);
    VERIFIE(code == code2 && expiry == expiry2 && batch == batch2 && serial == serial2);
    return 0;
}
