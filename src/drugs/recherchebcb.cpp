/*
 * Turns search box text into a query on T_Bcb with bound values, opens it on a dataset, and builds
 * the notice shown when the drug base is old. ConstruitRechercheBcb decides between code and name,
 * scrambles the text with EncodeBcb and escapes its wildcards. OuvreRechercheBcb binds the result
 * and, for two words, adds a filter on the decoded label. BandeauMiseAJour reads the base's date
 * from its "***" row.
 */
#include "drugs/recherchebcb.h"

#include "data/bcb.h"
#include "platform/db/connection.h"
#include "platform/rtl/format.h"

namespace {

// Scrambled form of a word standing at an even position of a label.
QString EncodeBcbPair(const QString &mot)
{
    // Encodes the word as if one character stood before it, then drops that character's scrambled
    // form.
    return EncodeBcb(QLatin1Char(' ') + mot).mid(1);
}

QString Motif(const QString &debut, const QString &brouille, const QString &fin)
{
    // Only the scrambled part is escaped. The start and end given are added as they are, so a "%"
    // there stays a wildcard.
    return debut + EchappeLike(brouille) + fin;
}

} // namespace

QString EchappeLike(const QString &texte)
{
    QString out;
    out.reserve(texte.size() * 2);
    // Each %, _ or escape character gets the escape character put before it: "50%" becomes "50\%".
    for (const QChar c : texte) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == EchappementLike.at(0))
            out += EchappementLike;
        out += c;
    }
    return out;
}

RechercheBcb ConstruitRechercheBcb(const QString &texte)
{
    RechercheBcb r;
    QString saisie = texte.toUpper();
    QString condition;
    const QString like = QStringLiteral("Libellemedoc like %1 escape :echap");

    // Empty text also takes this branch and binds an empty scrambled code.
    if (saisie.isEmpty() || saisie.at(0) < QLatin1Char('A')) {
        // A code; a scanned GS1 text is "01" + "0" + the 13-digit code + the rest.
        if (saisie.size() > 13)
            saisie = saisie.mid(3, 13);
        if (saisie.size() == 13)
            condition = QStringLiteral("Where codecip13 = :code");
        else
            condition = QStringLiteral("Where codecip = :code");
        r.parametres.push_back({QStringLiteral("code"), EncodeBcb(saisie)});
    } else {
        const qsizetype espace = saisie.indexOf(QLatin1Char(' '));
        if (espace < 0) {
            condition = QStringLiteral("Where ") + like.arg(QStringLiteral(":debut"));
            r.parametres.push_back({QStringLiteral("debut"), Motif({}, EncodeBcb(saisie), QStringLiteral("%"))});
        } else {
            const QString premier = saisie.left(espace);
            // Everything after the first space counts as the second word, further spaces included,
            // cut to 255 characters.
            const QString second = saisie.mid(espace + 1).left(255);
            // The query only narrows the rows; a match at the wrong parity is removed by the
            // filter that OuvreRechercheBcb sets.
            condition = QStringLiteral("Where (") + like.arg(QStringLiteral(":debut")) + QStringLiteral(")")
                + QStringLiteral(" and ((") + like.arg(QStringLiteral(":impair")) + QStringLiteral(") or (")
                + like.arg(QStringLiteral(":pair")) + QStringLiteral("))");
            r.parametres.push_back({QStringLiteral("debut"), Motif({}, EncodeBcb(premier), QStringLiteral("%"))});
            r.parametres.push_back(
                {QStringLiteral("impair"), Motif(QStringLiteral("%"), EncodeBcb(second), QStringLiteral("%"))});
            r.parametres.push_back(
                {QStringLiteral("pair"), Motif(QStringLiteral("%"), EncodeBcbPair(second), QStringLiteral("%"))});
            r.secondMot = second;
            r.deuxMots = true;
        }
        // Every name pattern shares this escape value. Code searches use "=" and bind none.
        r.parametres.push_back({QStringLiteral("echap"), EchappementLike});
    }

    r.saisie = saisie;
    // Whatever branch built the condition, archived rows are left out.
    r.sql = QStringLiteral("select * from T_Bcb\n") + condition + QStringLiteral("\nand NOT ARCHIVE\n")
        + QStringLiteral("Order by FAVORIS,") + TriRechercheBcb;
    return r;
}

void OuvreRechercheBcb(db::Dataset &q, const RechercheBcb &r)
{
    // Closed first, so that the new SQL and values take effect at Open.
    q.Close();
    q.setSql(r.sql);
    for (const auto &[nom, valeur] : r.parametres)
        q.setParam(nom, valeur);
    if (r.deuxMots) {
        // The query let through the labels holding the scrambled word at
        // either parity; only a match at its own parity is the word.
        const QString mot = r.secondMot;
        q.setFilter([mot](db::Dataset &d) {
            // Without regard to case, as the search itself.
            return DecodeBcb(d.FieldByName(QStringLiteral("LIBELLEMEDOC")).asString()).contains(mot, Qt::CaseInsensitive);
        });
        q.setFiltered(true);
    } else {
        // A code or one-word search clears any filter left on the same dataset by an earlier
        // two-word search.
        q.setFiltered(false);
        q.setFilter({});
    }
    q.Open();
}

QString BandeauMiseAJour(db::Connection &c, rtl::TDateTime aujourdhui)
{
    const QVariant v =
        c.scalar(QStringLiteral("Select LIBELLEMEDOC from T_BCB where CODECIP = :code"), {QStringLiteral("***")});
    if (v.isNull())
        return QString();
    rtl::TDateTime date = 0;
    if (!rtl::TryStrToDate(v.toString(), date))
        return QString();
    // The notice shows when today is more than 60 days past the base's date. At exactly 60 days it
    // does not.
    if (aujourdhui - 60 > date)
        return QStringLiteral("Votre base de données est du ") + rtl::DateToStr(date)
            + QStringLiteral(". Pour la mettre à jour, cliquez ici");
    return QString();
}
