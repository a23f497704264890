/*
 * Opens the drug chooser. When it ends with 1 and its query holds a current row, it returns that
 * row's CODECIP and LIBELLEMEDOC, passed through DecodeBcb when enClair is set.
 */
#include "drugs/choixmedicament.h"

#include "data/bcb.h"
#include "drugs/wchoixbcb.h"
#include "platform/ui/fenetres.h"

std::optional<MedicamentChoisi> ChoisitMedicament(TDataModuleDib *dib, QWidget *parent, bool enClair)
{
    TFchoixBCB choix(parent, dib);
    if (ui::ouvre(choix) != 1 || !choix.Qmed.Active() || choix.Qmed.IsEmpty())
        return std::nullopt;
    const QString code = choix.Qmed.FieldByName(QStringLiteral("CODECIP")).asString();
    const QString libelle = choix.Qmed.FieldByName(QStringLiteral("LIBELLEMEDOC")).asString();
    if (!enClair)
        return MedicamentChoisi{code, libelle};
    return MedicamentChoisi{DecodeBcb(code), DecodeBcb(libelle)};
}
