/*
 * Helpers for the aspect lists: reading a drug's card from the drug base, opening the main patient
 * query, the page foot, and a photo's width. LitFicheAspect uses the base's shared Qmedoc and
 * Qclasse datasets. It sets their parameter, opens them and closes them again on each read, so
 * each call starts from a closed dataset.
 */
#include "reports/listesaspect.h"

#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "data/pictures.h"
#include "platform/db/dataset.h"
#include "print/common/formulaire.h"
#include "print/organizer/semainier.h"

#include <cmath>

FicheAspect LitFicheAspect(TDataModuleDib *dib, const QString &code, bool avecClasse, bool avecPhoto)
{
    FicheAspect f;
    // With no base, or a base that is not open, the default card is returned, with trouvee false.
    if (!dib || !dib->Ouverte())
        return f;
    db::Dataset &q = dib->Qmedoc;
    q.Close();
    // The code is encoded before the lookup, and the text fields read back are decoded with
    // DecodeBcb.
    q.setParam(QStringLiteral("nopr"), EncodeBcb(code));
    q.Open();
    if (q.RecordCount() != 1) {
        // Unknown, or a code the base holds twice: which card would be the right one?
        q.Close();
        return f;
    }
    f.trouvee = true;
    f.aspect = DecodeBcb(q.FieldByName(QStringLiteral("ASPECT")).asString());
    f.horsPilulier = q.FieldByName(QStringLiteral("HORSPILULIER")).asBoolean();
    // The code and the class are read before Close, which the class lookup below needs.
    const QString codeBase = DecodeBcb(q.FieldByName(QStringLiteral("CODECIP")).asString());
    const QString codeClasse = q.FieldByName(QStringLiteral("CODECLASSE")).asString();
    if (avecPhoto)
        ChargeJpegChamp(q.FieldByName(QStringLiteral("SURPRISE180")).asBytes(), f.photo);
    q.Close();

    // No description in the reference table: the pharmacy's complement, when it gave one.
    if (f.aspect.isEmpty() || f.aspect.left(7).toUpper() == QStringLiteral("ABSENCE")) {
        const QString complement = DonneComplement(*dib, codeBase);
        if (!complement.isEmpty())
            f.aspect = complement;
    }
    // The class label is looked up only when asked for and when the card has a class code.
    if (avecClasse && !codeClasse.isEmpty()) {
        db::Dataset &c = dib->Qclasse;
        c.Close();
        c.setParam(QStringLiteral("code"), codeClasse);
        c.Open();
        if (!c.IsEmpty())
            f.classe = DecodeBcb(c.FieldByName(QStringLiteral("LIBELLECLASSE")).asString());
        c.Close();
    }
    return f;
}

void OuvreListePrincipale(db::Dataset &patients, const QStringList &requete, const QVariantMap &parametres)
{
    patients.Close();
    // The lines come from the main window, never from what the user types.
    patients.setSql(requete.join(QLatin1Char('\n')));
    // Each entry of the map is bound by its name to the query's parameter.
    for (auto it = parametres.cbegin(); it != parametres.cend(); ++it)
        patients.setParam(it.key(), it.value());
    patients.Open();
}

void PiedListe(report::Band &pied, double largeurMm)
{
    auto &date = pied.add<report::PrintDateText>(QStringLiteral("QRDateImpression"));
    date.setGeometry(0, 1, 80, 4.5);
    date.font = formulaire::police(8);
    date.format = QStringLiteral("dd/MM/yyyy HH:mm");
    auto &numero = pied.add<report::PageNumberText>(QStringLiteral("QRPage"));
    // The page number is right-aligned in the last 40 millimetres of the width.
    numero.setGeometry(largeurMm - 40, 1, 40, 4.5);
    numero.font = formulaire::police(8);
    numero.prefix = QStringLiteral("Page ");
    numero.alignment = Qt::AlignRight;
}

double LargeurPhoto(const QImage &photo, double hauteurMm)
{
    if (photo.isNull() || photo.height() <= 0)
        return 0;
    // The width that keeps the photo's proportions at the given height, rounded. For example, a
    // 400×300 photo at 30 high is 40 wide. A null photo gives 0.
    return std::round(double(photo.width()) / photo.height() * hauteurMm);
}
