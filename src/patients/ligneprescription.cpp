/*
 * Moves a prescription line between its record and a dataset row column by column, and reads the
 * header fields of one patient. It also holds the helpers for a DataMatrix scan and for renewal
 * dates. A scan goes through LitScan, which decodes the text and checks the 13-digit code, then
 * AppliqueBoite, which files the batch through AppliqueLot and warns when the expiry is near. The
 * batch history is four parallel slots in NoLot and Dlu, with the newest at index 0.
 */
#include "patients/ligneprescription.h"

#include "data/bcb.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/prompts.h"

using rtl::TDateTime;

namespace {

// nom("QTE", 3) gives QTE3.
QString nom(const char *base, int i)
{
    return QString::fromLatin1(base) + QString::number(i);
}

// Two-digit day column names: jour(5) gives D05 and jour(12) gives D12.
QString jour(int i)
{
    return QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

// Reads every listed column by name, so the dataset must carry all of them. Array index i maps to
// column number i + 1.
LignePrescription LignePrescription::Lit(db::Dataset &ds)
{
    auto f = [&](const QString &n) { return ds.FieldByName(n); };
    LignePrescription l;
    l.NoPrescrip = f(QStringLiteral("NOPRESCRIP")).asLargeInt();
    l.NoPatient = f(QStringLiteral("NOPATIENT")).asLargeInt();
    l.NumeroOrdo = f(QStringLiteral("NUMEROORDO")).asString();
    l.NomMed = f(QStringLiteral("NOMMED")).asString();
    l.CodeCIP = f(QStringLiteral("CODECIP")).asString();
    l.Medecin = f(QStringLiteral("MEDECIN")).asString();
    l.Remarque = f(QStringLiteral("REMARQUE")).asString();
    l.CommentaireAuBesoin = f(QStringLiteral("COMMENTAIREAUBESOIN")).asString();
    l.DateDebut = f(QStringLiteral("DATEDEBUT")).asDateTime();
    l.DateFin = f(QStringLiteral("DATEFIN")).asDateTime();
    l.DateVerification = f(QStringLiteral("DATEVERIFICATION")).asDateTime();
    l.DateRenouvelle = f(QStringLiteral("DATERENOUVELLE")).asDateTime();
    for (int i = 0; i < 8; ++i)
        l.Qte[size_t(i)] = f(nom("QTE", i + 1)).asFloat();
    for (int i = 0; i < 4; ++i)
        l.HeureDiv[size_t(i)] = f(nom("HEUREDIV", i + 1)).asDateTime();
    l.AuBesoin = f(QStringLiteral("AUBESOIN")).asBoolean();
    l.NonRenouvelable = f(QStringLiteral("NONRENOUVELABLE")).asBoolean();
    l.APiler = f(QStringLiteral("APILER")).asBoolean();
    l.HorsPilulier = f(QStringLiteral("HORSPILULIER")).asBoolean();
    l.Manuel = f(QStringLiteral("MANUEL")).asBoolean();
    l.IndexDebut = f(QStringLiteral("INDEXDEBUT")).asInteger();
    l.Ordre = f(QStringLiteral("ORDRE")).asInteger();
    l.Codage = f(QStringLiteral("CODAGEPRESCRIPTION")).asInteger();
    l.FrequenceJour = f(QStringLiteral("FREQUENCEJOUR")).asInteger();
    l.QteDiv1 = f(QStringLiteral("QTEDIV1")).asFloat();
    for (int i = 0; i < 31; ++i)
        l.D[size_t(i)] = f(jour(i + 1)).asBoolean();
    l.NbBoite = f(QStringLiteral("NBBOITE")).asInteger();
    for (int i = 0; i < 4; ++i) {
        l.NoLot[size_t(i)] = f(nom("NOLOT", i + 1)).asString();
        l.Dlu[size_t(i)] = f(nom("DLU", i + 1)).asDateTime();
    }
    return l;
}

void LignePrescription::Ecrit(db::Dataset &ds) const
{
    // Only a null QString is replaced; any other variant type is written unchanged. NoPrescrip is
    // never written, so the row keeps its own key.
    auto set = [&](const QString &n, const QVariant &v) {
        // An empty text is stored as such, never as NULL.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            ds.FieldByName(n).setValue(QStringLiteral(""));
        else
            ds.FieldByName(n).setValue(v);
    };
    set(QStringLiteral("NOPATIENT"), NoPatient);
    set(QStringLiteral("NUMEROORDO"), NumeroOrdo);
    set(QStringLiteral("NOMMED"), NomMed);
    set(QStringLiteral("CODECIP"), CodeCIP);
    set(QStringLiteral("MEDECIN"), Medecin);
    set(QStringLiteral("REMARQUE"), Remarque);
    set(QStringLiteral("COMMENTAIREAUBESOIN"), CommentaireAuBesoin);
    set(QStringLiteral("DATEDEBUT"), DateDebut);
    set(QStringLiteral("DATEFIN"), DateFin);
    set(QStringLiteral("DATEVERIFICATION"), DateVerification);
    set(QStringLiteral("DATERENOUVELLE"), DateRenouvelle);
    for (int i = 0; i < 8; ++i)
        set(nom("QTE", i + 1), Qte[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        set(nom("HEUREDIV", i + 1), HeureDiv[size_t(i)]);
    set(QStringLiteral("AUBESOIN"), AuBesoin);
    set(QStringLiteral("NONRENOUVELABLE"), NonRenouvelable);
    set(QStringLiteral("APILER"), APiler);
    set(QStringLiteral("HORSPILULIER"), HorsPilulier);
    set(QStringLiteral("MANUEL"), Manuel);
    set(QStringLiteral("INDEXDEBUT"), IndexDebut);
    set(QStringLiteral("ORDRE"), Ordre);
    set(QStringLiteral("CODAGEPRESCRIPTION"), Codage);
    set(QStringLiteral("FREQUENCEJOUR"), FrequenceJour);
    set(QStringLiteral("QTEDIV1"), QteDiv1);
    for (int i = 0; i < 31; ++i)
        set(jour(i + 1), bool(D[size_t(i)]));
    set(QStringLiteral("NBBOITE"), NbBoite);
    // An expiry of 0 is written as NULL, so a slot without an expiry stays empty in the table.
    for (int i = 0; i < 4; ++i) {
        set(nom("NOLOT", i + 1), NoLot[size_t(i)]);
        set(nom("DLU", i + 1), Dlu[size_t(i)] != 0 ? QVariant(Dlu[size_t(i)]) : QVariant());
    }
}

bool PatientTraitement::Lit(db::Connection &c, qint64 noPatient)
{
    db::Dataset q(&c);
    q.setSql(QStringLiteral("select * from T_PATIENT where NOPATIENT = :n"));
    q.setParam(QStringLiteral("n"), noPatient);
    q.Open();
    // When no patient matches, the function returns false and the members keep their earlier
    // values.
    if (q.IsEmpty())
        return false;
    NoPatient = noPatient;
    Nom = q.FieldByName(QStringLiteral("NOM")).asString();
    Prenom = q.FieldByName(QStringLiteral("PRENOM")).asString();
    Medecin = q.FieldByName(QStringLiteral("MEDECIN")).asString();
    MessageAlerte = q.FieldByName(QStringLiteral("MESSAGEALERTE")).asString();
    // HDiv holds the columns HDIV5 to HDIV8: index 0 reads HDIV5.
    for (int i = 0; i < 4; ++i)
        HDiv[size_t(i)] = q.FieldByName(nom("HDIV", i + 5)).asDateTime();
    Photo = q.FieldByName(QStringLiteral("PHOTOPATIENT")).asBytes();
    return true;
}

bool CodeScanValide(const QString &code13)
{
    // Exactly 13 characters, each an ASCII digit from 0 to 9; other Unicode digits are refused.
    if (code13.size() != 13)
        return false;
    for (QChar ch : code13)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

TDateTime DateExpirationScan(const QString &yymmdd)
{
    if (yymmdd.size() != 6)
        return 0;
    // The scan's YYMMDD becomes DD/MM/20YY before parsing, so every year falls in the 2000s.
    const QString texte = yymmdd.mid(4, 2) + QLatin1Char('/') + yymmdd.mid(2, 2) + QStringLiteral("/20")
                          + yymmdd.mid(0, 2);
    TDateTime d = 0;
    // A wrong length or an unparsable text gives 0, the no-date value.
    if (!rtl::TryStrToDate(texte, d))
        return 0;
    return d;
}

bool PeremptionProche(TDateTime expiration, TDateTime aujourdhui)
{
    // True when the expiry is less than 30 days ahead: with today T, T + 29 is near and T + 30 is
    // not. An expiry of 0 counts as past.
    return aujourdhui + 30 > expiration;
}

void DescendLot(LignePrescription &l)
{
    // Copies from the last slot down, so each slot is read before it is overwritten. Slot 3's
    // batch is dropped and slot 0 is left empty.
    for (int i = 3; i >= 1; --i) {
        l.NoLot[size_t(i)] = l.NoLot[size_t(i - 1)];
        l.Dlu[size_t(i)] = l.Dlu[size_t(i - 1)];
    }
    l.NoLot[0].clear();
    l.Dlu[0] = 0;
}

bool AppliqueLot(LignePrescription &l, const QString &lot, TDateTime expiration)
{
    // The same batch again, or a first slot that is still empty, only updates slot 0. The result
    // says whether the lot or the expiry changed.
    if (l.NoLot[0] == lot || l.NoLot[0].isEmpty()) {
        const bool change = l.NoLot[0] != lot || l.Dlu[0] != expiration;
        l.NoLot[0] = lot;
        l.Dlu[0] = expiration;
        return change;
    }
    // A batch already in slot 1 or 2 is left where it is and nothing changes; slot 3 is not
    // checked.
    if (lot == l.NoLot[1] || lot == l.NoLot[2])
        return false;
    // A new batch pushes the others down: with A, B and C scanned onto an empty history, NoLot
    // reads C, B, A, empty.
    DescendLot(l);
    l.NoLot[0] = lot;
    l.Dlu[0] = expiration;
    return true;
}

std::optional<QString> DemandeScan(const QString &invite)
{
    return ui::prompts().scanBox(QStringLiteral("Scan d'un code datamatrix"), invite);
}

std::optional<BoiteScannee> LitScan(const QString &texte)
{
    QString code = texte, expiration, lot, serie;
    DecodeDataMatrix(code, expiration, lot, serie);
    // A box code must be read whole before anything is looked up or written.
    if (!CodeScanValide(code)) {
        ui::prompts().beep();
        ui::prompts().error(QStringLiteral("Ce produit n'est pas reconnu"));
        return std::nullopt;
    }
    // An unreadable expiry becomes 0 here, which PeremptionProche treats as past.
    return BoiteScannee{code, lot, DateExpirationScan(expiration)};
}

void AppliqueBoite(LignePrescription &l, const BoiteScannee &boite)
{
    // The warning depends only on the expiry, so it also shows when the lot was already on the
    // line.
    AppliqueLot(l, boite.lot, boite.peremption);
    if (PeremptionProche(boite.peremption, rtl::Date())) {
        ui::prompts().beep();
        ui::prompts().warning(QStringLiteral("Attention, date de péremption proche ou dépassée"));
    }
}

TDateTime DateRenouvellement(TDateTime debut, int renouvellements)
{
    // n renewals cover n + 1 periods of 28 days, ending on the day before the next period: n = 0
    // gives start + 27 and n = 12 gives start + 363.
    return debut + 28.0 * (renouvellements + 1) - 1;
}

QStringList EntreesRenouvellement(int n)
{
    QStringList l;
    // Entry i matches Renouvellement(i); the plural form starts at 2.
    for (int i = 0; i < n; ++i) {
        if (i == 0)
            l << QStringLiteral("28 jours pas de renouvellement");
        else if (i == 1)
            l << QStringLiteral("28 jours, 1 renouvellement");
        else
            l << QStringLiteral("28 jours, %1 renouvellements").arg(i);
    }
    return l;
}
