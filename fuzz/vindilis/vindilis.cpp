// The Vindilis reader on any bytes, without and with the establishment
// filter: records checked, the same bytes read twice give the same records,
// and no prescribed line runs past the thirty days after its first take.

#include "common/harnais.h"

namespace {

void Verifie(const FichierLu &f)
{
    for (const LigneLue &l : f.lignes) {
        const PrescriptionLue &p = l.prescription;
        VERIFIE(p.dateDebut.has_value());
        if (p.dateFin)
            VERIFIE_DIT(*p.dateFin >= *p.dateDebut && *p.dateFin - *p.dateDebut < 30,
                        QString::number(*p.dateDebut) + QLatin1Char(' ') + QString::number(*p.dateFin));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray octets = harnais::Octets(data, size);
    Verifie(harnais::LitDeuxFois(LecteurVindilis(), octets));
    Verifie(harnais::LitDeuxFois(LecteurVindilis(true, QStringLiteral("EHPAD LES TILLEULS")), octets));
    return 0;
}
