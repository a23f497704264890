/*
 * Prepares the weekly pillbox report and the adherence reports from a patient's prescription
 * lines. LitLignesRapport merges the lines JourSemainier reads with extra T_PRESCRIPTION columns
 * keyed by NOPRESCRIP, and LitFicheMedicament fetches a drug's form, look and photo from the drug
 * base. CalculeRapport lays each line over the seven days from the report date and four dose
 * periods, sums pill counts per period and day, numbers the lines and picks what each report type
 * shows. The remaining functions build the printed texts: rhythm, directive, absence and lot.
 */
#include "reports/semainerapport.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dosetexts.h"
#include "data/pictures.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "platform/rtl/format.h"
#include "reports/joursdistribution.h"

#include <cmath>
#include <unordered_map>

using rtl::TDateTime;

namespace {

/// "hh:nn" of an extra dose time; "" when it is not set (midnight).
QString heureDirective(TDateTime t)
{
    // A time part of 0 marks an unset slot, so nothing is printed rather than 00:00.
    return rtl::timeOf(t) == 0 ? QString() : rtl::FormatDateTime(QStringLiteral("hh:nn"), t);
}

/// Under a day of the adherence reports: " [1 à 14:00]" for each extra dose time.
QString autresObservance(const LigneSemainier &l)
{
    QString t;
    // Slots 4 .. 7 of Qte are the extra doses, their times in HeureDiv 0 .. 3; each nonzero slot
    // adds one bracket, in slot order.
    for (size_t i = 4; i < 8; ++i)
        if (l.Qte[i] != 0)
            t += QStringLiteral(" [") + TexteFraction(float(l.Qte[i])) + QStringLiteral(" à ")
                + HeureMinute(l.HeureDiv[i - 4]) + QLatin1Char(']');
    return t;
}

QColor couleurObservance(const LigneSemainier &l)
{
    // Checked in this order, so a line both as-needed and manual shows blue, and manual wins over
    // out-of-pillbox; other lines print black.
    if (l.Aubesoin)
        return report::colorFromBgr(0xFF0000);   // blue
    if (l.Manuel)
        return report::colorFromBgr(0x8000);     // green
    if (l.HorsPilulier)
        return report::colorFromBgr(0xFF);       // red
    return Qt::black;
}

} // namespace

std::vector<LigneRapportLue> LitLignesRapport(TDatamodule1 &dm, int noPatient, int *archivesIllisibles)
{
    JourSemainier jour(dm, nullptr);
    // The weekly lines and the count of unreadable archives come from one JourSemainier read; the
    // out-pointer may be null.
    std::vector<LigneSemainier> lues = jour.litLignes(noPatient);
    if (archivesIllisibles)
        *archivesIllisibles = jour.ArchivesIllisibles;

    // What the reports print besides, by line.
    QString colonnes = QStringLiteral("NOPRESCRIP, COMMENTAIREAUBESOIN, DATEPEREMPTION, CODAGEPRESCRIPTION, "
                                      "FREQUENCEJOUR, QTEDIV1, NUMEROLOT, NBBOITE");
    for (int k = 1; k <= 31; ++k)
        colonnes += QStringLiteral(", D%1").arg(k, 2, 10, QLatin1Char('0'));
    db::Dataset q(&dm.ADOConnection1);
    q.setSql(QStringLiteral("select ") + colonnes + QStringLiteral(" from T_PRESCRIPTION where NOPATIENT = :nopat"));
    q.setParam(QStringLiteral("nopat"), noPatient);
    q.Open();
    std::unordered_map<int, LigneRapportLue> extras;
    for (q.First(); !q.Eof(); q.Next()) {
        LigneRapportLue e;
        e.commentaireAuBesoin = q.FieldByName(QStringLiteral("COMMENTAIREAUBESOIN")).asString();
        e.datePeremption = q.FieldByName(QStringLiteral("DATEPEREMPTION")).asDateTime();
        e.codage = q.FieldByName(QStringLiteral("CODAGEPRESCRIPTION")).asInteger();
        e.frequence = q.FieldByName(QStringLiteral("FREQUENCEJOUR")).asInteger();
        e.qteDiv1 = q.FieldByName(QStringLiteral("QTEDIV1")).asFloat();
        e.numeroLot = q.FieldByName(QStringLiteral("NUMEROLOT")).asString();
        e.nbBoite = q.FieldByName(QStringLiteral("NBBOITE")).asInteger();
        // Each set D01 .. D31 column adds its day to the mask, e.g. D01 and D15 set give
        // MotifJour(1) | MotifJour(15).
        for (int k = 1; k <= 31; ++k)
            if (q.FieldByName(QStringLiteral("D%1").arg(k, 2, 10, QLatin1Char('0'))).asBoolean())
                e.jours |= MotifJour(k);
        // Keyed by NOPRESCRIP; emplace keeps the first row if a number came twice.
        extras.emplace(q.FieldByName(QStringLiteral("NOPRESCRIP")).asInteger(), std::move(e));
    }
    q.Close();

    std::vector<LigneRapportLue> lignes;
    lignes.reserve(lues.size());
    for (LigneSemainier &l : lues) {
        LigneRapportLue r;
        // A weekly line without a matching row keeps the default extras: empty texts, zero dates
        // and codes, no days.
        if (auto it = extras.find(l.NoPrescrip); it != extras.end())
            r = std::move(it->second);
        r.ligne = std::move(l);
        lignes.push_back(std::move(r));
    }
    return lignes;
}

FicheMedicament LitFicheMedicament(TDataModuleDib *dib, const QString &code, bool avecPhoto)
{
    FicheMedicament f;
    // A missing or closed base yields a sheet with trouvee false rather than an error.
    if (!dib || !dib->Ouverte())
        return f;
    // Qmedoc is the base's own query, so it is closed before its parameter is set and closed again
    // once read.
    db::Dataset &q = dib->Qmedoc;
    q.Close();
    q.setParam(QStringLiteral("nopr"), EncodeBcb(code));
    q.Open();
    // Only a single match counts as found; none or several leave the sheet empty.
    if (q.RecordCount() == 1) {
        f.trouvee = true;
        f.galenique = q.FieldByName(QStringLiteral("GALENIQUE")).asString();
        f.aspect = DecodeBcb(q.FieldByName(QStringLiteral("ASPECT")).asString());
        const qsizetype arobase = f.aspect.indexOf(QLatin1Char('@'));
        // Only the text before the first '@' is kept, e.g. "rond@x" becomes "rond".
        if (arobase >= 0)
            f.aspect.truncate(arobase);
        if (avecPhoto)
            ChargeJpegChamp(q.FieldByName(QStringLiteral("SURPRISE180")).asBytes(), f.photo);
    }
    q.Close();
    return f;
}

QString DonneQuantitesAutres(const LigneSemainier &l)
{
    QStringList doses;
    for (size_t i = 4; i < 8; ++i)
        if (l.Qte[i] != 0)
            doses << TexteFraction(float(l.Qte[i]));
    // E.g. extra doses in slots 4 and 6 give "Autre:" and their two fractions joined by '+'; no
    // extra dose gives a null string.
    return doses.isEmpty() ? QString() : QStringLiteral("Autre:") + doses.join(QLatin1Char('+'));
}

SemaineRapport CalculeRapport(TypeRapportSemaine type, const std::vector<LigneRapportLue> &lignes,
                              PresenceSemaine presence, TDateTime dateRapport, const OptionsRapport &options,
                              ComptageCachets comptage, const LectureFiche &fiche)
{
    // Every type but Hebdo is an adherence report: it colours lines, counts out-of-pillbox pieces
    // and writes extra doses with their times.
    const bool observance = type != TypeRapportSemaine::Hebdo;
    SemaineRapport s;
    s.dateRapport = rtl::dateOf(dateRapport);
    int numero = 0;
    for (const LigneRapportLue &lue : lignes) {
        const LigneSemainier &l = lue.ligne;
        LigneRapport r;
        // Cells start as "-" so a day or period not given prints a dash; cellules is indexed day
        // then period, the totals period then day.
        for (auto &jour : r.cellules)
            jour.fill(QStringLiteral("-"));
        r.autres.fill(QStringLiteral("-"));
        bool reguliere = true;
        bool donnee = false;
        for (int k = 0; k < 7; ++k) {
            const TDateTime d = s.dateRapport + k;
            // A single day off in the week marks the line irregular, though it still prints if
            // given on another day.
            if (!EstJourDeDistribution(l, d, presence)) {
                reguliere = false;
                continue;
            }
            for (int p = 0; p < 4; ++p) {
                if (!EstDansPeriode(l, p + 1, d))
                    continue;
                r.cellules[size_t(k)][size_t(p)] = TexteFraction(float(l.Qte[size_t(p)]));
                // Pillbox lines add to totaux; an out-of-pillbox line adds to totauxHorsPilulier
                // only in adherence reports, when its HorsPilulier flag is set and it is neither
                // as-needed nor manual.
                const float pieces = CompteCachet(float(l.Qte[size_t(p)]), comptage.litteral, comptage.troisQuarts);
                if (!l.horsPilulier())
                    s.totaux[size_t(p)][size_t(k)] += pieces;
                else if (observance && l.HorsPilulier && !l.Aubesoin && !l.Manuel)
                    s.totauxHorsPilulier[size_t(p)][size_t(k)] += pieces;
            }
            r.autres[size_t(k)] = observance ? autresObservance(l) : DonneQuantitesAutres(l);
            donnee = true;
        }
        // A line given on no day of the week is not printed and takes no number.
        if (!donnee)
            continue;

        r.noPrescrip = l.NoPrescrip;
        r.irreguliere = !reguliere;
        // Out-of-pillbox and manual lines get a blank and take no number, e.g. pillbox, manual,
        // pillbox lines are numbered 1, blank, 2.
        r.numero = l.horsPilulier() || l.Manuel ? QStringLiteral(" ") : QString::number(++numero);
        r.nomMed = l.NomMed;
        r.remarque = l.Remarque;
        r.commentaireAuBesoin = lue.commentaireAuBesoin;
        r.horsPilulier = l.HorsPilulier;
        r.auBesoin = l.Aubesoin ? QStringLiteral("B") : QStringLiteral(" ");
        r.manuel = l.Manuel ? QStringLiteral("M") : QStringLiteral(" ");
        r.apiler = l.Apiler;
        r.lot = TexteLotRapport(l.NoLot1, l.Dlu1, options.sansLot);
        if (observance)
            r.couleur = couleurObservance(l);
        // The drug sheet is read for Hebdo (its form) and ObservanceAspect (look and photo) only.
        if (fiche && type != TypeRapportSemaine::Observance) {
            const FicheMedicament f = fiche(l.CodeCIP);
            if (f.trouvee && type == TypeRapportSemaine::Hebdo)
                r.galenique = f.galenique;
            if (f.trouvee && type == TypeRapportSemaine::ObservanceAspect) {
                r.aspect = f.aspect;
                r.photo = f.photo;
            }
        }
        bool sansAutres = true;
        for (const QString &a : r.autres)
            sansAutres = sansAutres && a.isEmpty();
        // A compact line has nothing beyond its main row. Days not given keep their "-" in autres,
        // which is not empty, so a line not given all seven days is never compact.
        r.compacte = l.Remarque.isEmpty() && lue.commentaireAuBesoin.isEmpty() && lue.datePeremption == 0
            && sansAutres && options.sansLot && r.photo.isNull();
        if (options.directives)
            r.directive = TexteDirective(lue);
        s.lignes.push_back(std::move(r));
    }
    return s;
}

QString TexteRythmeRapport(int codage, int frequence, double qteDiv1, MotifJours jours)
{
    const QString n = QString::number(frequence);
    const QString e = rtl::FloatToStr(qteDiv1);
    // E.g. codage 17 with frequence 3 gives "Tous les 3 jours"; 18 and 19 also print qteDiv1
    // through FloatToStr.
    switch (codage) {
    case 0: return QStringLiteral("Séquence manuelle de distribution");
    case 1: return QStringLiteral("Tous les jours");
    case 4: return QStringLiteral("Tous les jours sauf samedi et dimanche");
    case 5: return QStringLiteral("Un jour sur deux");
    case 6: return QStringLiteral("Un jour sur trois");
    case 7: return QStringLiteral("Tous les Lundis");
    case 8: return QStringLiteral("Tous les Mardis");
    case 9: return QStringLiteral("Tous les Mercredis");
    case 10: return QStringLiteral("Tous les Jeudis");
    case 11: return QStringLiteral("Tous les Vendredis");
    case 12: return QStringLiteral("Tous les Samedis");
    case 13: return QStringLiteral("Tous les Dimanches");
    case 14: return QStringLiteral("2 jours sur 3");
    // The names of the set weekdays run together, each but Dimanche ending with a comma, e.g.
    // Monday and Thursday give "Lundi,Jeudi,".
    case 15: {
        static const char *const noms[7] = {"Lundi,", "Mardi,", "Mercredi,", "Jeudi,", "Vendredi,", "Samedi,",
                                            "Dimanche"};
        QString t;
        for (int k = 1; k <= 7; ++k)
            if (jours & MotifJour(k))
                t += QString::fromUtf8(noms[k - 1]);
        return t;
    }
    case 16: {
        // Days 1 and 15 set give "les 1, 15, de chaque mois".
        QString t = QStringLiteral("les ");
        for (int k = 1; k <= 31; ++k)
            if (jours & MotifJour(k))
                t += QString::number(k) + QStringLiteral(", ");
        return t + QStringLiteral("de chaque mois");
    }
    case 17: return QStringLiteral("Tous les ") + n + QStringLiteral(" jours");
    case 18: return QStringLiteral("Donner ") + n + QStringLiteral(" jours, ne pas donner ") + e + QStringLiteral(" jours");
    case 19: return QStringLiteral("Donner le ") + n + QStringLiteral("ième jour, tous les ") + e + QStringLiteral(" mois");
    case 20: {
        static const char *const noms[7] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
        // The whole part of qteDiv1 picks the weekday, e.g. frequence 2 and 3.0 give "Donner le 2
        // ième mercredi tous les mois"; a value outside 1 .. 7 leaves the day out.
        const double entier = std::trunc(qteDiv1);
        QString t = QStringLiteral("Donner le ") + n + QStringLiteral(" ième ");
        if (entier >= 1 && entier <= 7)
            t += QLatin1String(noms[int(entier) - 1]);
        return t + QStringLiteral(" tous les mois");
    }
    default: return QString();   // 2 and 3 (even and odd days) and unknown codes
    }
}

QString QuantiteDirective(double q)
{
    if (q == QuantiteInconnue)
        return QStringLiteral("????");
    if (q == std::floor(q))
        return ReelFormate(4, 0, q);
    return ReelFormate(5, 1, q);
}

QString TexteDirective(const LigneRapportLue &lue)
{
    static const char *const moments[4] = {" le matin", " à midi", " le soir", " au coucher"};
    const LigneSemainier &l = lue.ligne;
    QString t;
    // Periods 0 .. 3 print with their moment and slots 4 .. 7 with their time; the rhythm always
    // follows after ", ", even with no dose or an empty rhythm.
    for (size_t i = 0; i < 4; ++i)
        if (l.Qte[i] != 0)
            t += QLatin1Char(' ') + QuantiteDirective(l.Qte[i]) + QString::fromUtf8(moments[i]);
    for (size_t i = 4; i < 8; ++i)
        if (l.Qte[i] != 0)
            t += QLatin1Char(' ') + QuantiteDirective(l.Qte[i]) + QStringLiteral(" à ") + heureDirective(l.HeureDiv[i - 4]);
    return t + QStringLiteral(", ") + TexteRythmeRapport(lue.codage, lue.frequence, lue.qteDiv1, lue.jours);
}

QString TexteAbsenceRapport(PresenceSemaine presence)
{
    static const char *const jours[7] = {"Lundi ", "Mardi ", "Mercredi ", "Jeudi ", "Vendredi ", "Samedi ", "Dimanche "};
    // Starts with a space, e.g. absent Saturday and Sunday gives "Absent  Samedi Dimanche " with a
    // double space; present every day leaves the lone " ".
    QString t = QStringLiteral(" ");
    for (int j = 1; j <= 7; ++j)
        if (!presence.present(j))
            t += QLatin1String(jours[j - 1]);
    return t == QStringLiteral(" ") ? t : QStringLiteral("Absent ") + t;
}

QString TexteLotRapport(const QString &noLot, TDateTime dlu, bool sansLot)
{
    // A hidden lot gives a single space; a zero DLU leaves the lot number alone, otherwise " - "
    // and the DLU's month/year follow it.
    if (sansLot)
        return QStringLiteral(" ");
    QString t = noLot;
    if (dlu != 0)
        t += QStringLiteral(" - ") + rtl::FormatDateTime(QStringLiteral("mm/yy"), dlu);
    return t;
}
