/*
 * Builds one patient's week for the organizer sheets. litLignes reads every prescription line and
 * prepares its day rule. ligneDue joins the date window, the rhythm and presence test, and the
 * window's line selection. calcule walks the seven days backward and puts each due line either in
 * the outside-organizer table, keyed by its number, or in an organizer slot that gets drug-base
 * texts once. The slots may then be sorted by Ordre. ArchivesIllisibles keeps growing over reads
 * until a caller sets it back to 0.
 */
#include "print/organizer/semainier.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dosetexts.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"

#include <algorithm>
#include <utility>

using rtl::TDateTime;

namespace {

// Strips the time so that dates are compared day against day.
TDateTime jourSeul(TDateTime v) { return rtl::dateOf(v); }

/// "hh:nn" of a line's extra hour; "" when the hour is not set.
QString horaire(TDateTime v)
{
    // A time of exactly 00:00 counts as no hour, so no text is produced for it.
    if (rtl::timeOf(v) == 0)
        return QString();
    return rtl::FormatDateTime(QStringLiteral("hh:nn"), v);
}

} // namespace

// jour is expected to be a bare date, since only the line's own dates are stripped; a DateDebut of
// 10 Mar 14:00 already counts on 10 Mar, and a DateFin of 0 means no end.
bool LigneSemainier::dansSesDates(TDateTime jour) const
{
    if (jourSeul(DateDebut) > jour)
        return false;
    if (DateFin != 0 && jourSeul(DateFin) < jour)
        return false;
    if (ArchiveIllisible)
        return false;
    // An archived line is still given on its archive date itself and stops only after it.
    if (DateArchive != 0 && jourSeul(DateArchive) < jour)
        return false;
    return true;
}

bool LigneSemainier::donneLe(TDateTime jour, PresenceSemaine presence) const
{
    // When the rhythm is not valid, Regle is never consulted; litLignes left it default-built.
    return RythmeValide && Regle.donne(jour, presence);
}

bool RegleCompartiment(const LigneSemainier &l, TDateTime jour, int i)
{
    // On the first day, dose times before IndexDebut are skipped: with IndexDebut 3, times 1 and 2
    // are left out on DateDebut.
    if (jourSeul(l.DateDebut) == jour && i < l.IndexDebut)
        return false;
    // On the last day, dose times from IndexDebut onward are cut: with IndexDebut 3, times 3 and 4
    // go and 1 and 2 stay. An IndexDebut of 0 or 1 never cuts the last day.
    if (l.DateFin != 0 && jourSeul(l.DateFin) == jour && l.IndexDebut >= 2 && i >= l.IndexDebut)
        return false;
    return true;
}

bool DoseDuJour(const LigneSemainier &l, TDateTime jour, int t)
{
    return t > 4 || RegleCompartiment(l, jour, t);
}

bool ArreteDansLaSemaine(const LigneSemainier &l, TDateTime jourDepart)
{
    const TDateTime fin = jourSeul(l.DateFin);
    // The window runs from jourDepart to jourDepart+5 inclusive. For a week starting Monday, a
    // stop on Saturday is marked and a stop on Sunday is not.
    return l.DateFin != 0 && fin >= jourDepart && fin < jourDepart + 6;
}

bool PrescriptionCochee(const SelectionLignes &selection, int noPrescrip)
{
    if (!selection)
        return true;
    return std::find(selection->begin(), selection->end(), noPrescrip) != selection->end();
}

int SemaineCalculee::slot(int noPrescrip) const
{
    // The slot is the position plus 1, so it depends on whether calcule sorted the table.
    for (size_t i = 0; i < tabdis.size(); ++i)
        if (tabdis[i].NoPresc == noPrescrip)
            return int(i) + 1;
    return 0;
}

QString DonneAspect(TDataModuleDib &dib, const QString &code)
{
    QString texte = QStringLiteral(" ");
    if (!dib.Ouverte())
        return texte;
    // The shared query is closed before its parameter changes so that it runs again. It is closed
    // again afterwards so the next caller finds it closed.
    dib.Qmedoc.Close();
    dib.Qmedoc.setParam(QStringLiteral("nopr"), EncodeBcb(code));
    dib.Qmedoc.Open();
    if (!dib.Qmedoc.IsEmpty())
        texte = DecodeBcb(dib.Qmedoc.FieldByName(QStringLiteral("ASPECT")).asString());
    dib.Qmedoc.Close();
    // A non-empty complement wins over the reference description.
    const QString complement = DonneComplement(dib, code);
    if (!complement.isEmpty())
        texte = complement;
    return texte;
}

QString DonneComplement(TDataModuleDib &dib, const QString &code)
{
    if (!dib.Ouverte())
        return QString();
    dib.QbcbSupp.Close();
    // The code is passed as is here, without the EncodeBcb step used by DonneAspect.
    dib.QbcbSupp.setParam(QStringLiteral("code"), code);
    dib.QbcbSupp.Open();
    QString texte;
    if (!dib.QbcbSupp.IsEmpty())
        texte = dib.QbcbSupp.FieldByName(QStringLiteral("COMPLEMENT")).asString();
    dib.QbcbSupp.Close();
    return texte;
}

QString PosologieHorsPilulier(const LigneSemainier &l)
{
    static const char *const libelles[4] = {"Matin:", "Midi:", "Soir:", "Coucher:"};
    QString p;
    // Dose times 1 to 4 get their named labels, and zero quantities are omitted. Qte {1,0,0.5,0}
    // gives "Matin:<dose> Soir:<dose> ".
    for (int i = 0; i < 4; ++i)
        if (l.Qte[size_t(i)] != 0)
            p += QLatin1String(libelles[i]) + TexteDose(l.Qte[size_t(i)]) + QLatin1Char(' ');
    for (int i = 4; i < 8; ++i) {
        if (l.Qte[size_t(i)] == 0)
            continue;
        // Extra dose times 5 to 8 pair with HeureDiv[0] to HeureDiv[3].
        const TDateTime heure = l.HeureDiv[size_t(i - 4)];
        if (heure != 0)
            p += QStringLiteral(" (") + HeureMinute(heure) + QStringLiteral(" Qté:") + TexteDose(l.Qte[size_t(i)])
                + QStringLiteral(") ");
        else
            p += QStringLiteral(" (Qté:") + TexteDose(l.Qte[size_t(i)]) + QStringLiteral(") ");
    }
    if (l.Aubesoin)
        p += QStringLiteral(" Si besoin");
    if (l.Manuel)
        p += QStringLiteral(" (Manuel)");
    return p + QLatin1Char(' ') + l.Remarque;
}

PresenceSemaine PresencePatient(db::Dataset &patient)
{
    // The field name is RES, then the day, then 1; day 3 reads RES31.
    auto res = [&](int jour) { return patient.FieldByName(QStringLiteral("RES%1").arg(jour) + QLatin1Char('1')).asBoolean(); };
    return PresenceSemaine(res(1), res(2), res(3), res(4), res(5), res(6), res(7));
}

// Exchange sort over every later pair; it is not stable.
void Tridestableaux(std::vector<T_distri> &tabdis)
{
    const size_t n = tabdis.size();
    for (size_t j = 0; j + 1 < n; ++j)
        for (size_t m = j + 1; m < n; ++m)
            if (tabdis[m].Ordre < tabdis[j].Ordre)
                std::swap(tabdis[m], tabdis[j]);
}

JourSemainier::JourSemainier(TDatamodule1 &dm, TDataModuleDib *dib) : m_dm(dm), m_dib(dib) {}

std::vector<LigneSemainier> JourSemainier::litLignes(int noPatient)
{
    db::Dataset q(&m_dm.ADOConnection1);
    // As-needed lines come first, then outside-organizer lines, then the rest by ordre. calcule
    // numbers the slots in this order within each day.
    q.setSql(QStringLiteral("Select * From T_prescription\nwhere nopatient = :nopat\n"
                            "order By  AUBESOIN desc, HorsPilulier desc, ordre"));
    q.setParam(QStringLiteral("nopat"), noPatient);
    q.Open();
    std::vector<LigneSemainier> lignes;
    lignes.reserve(size_t(q.RecordCount()));
    auto f = [&](const char *nom) { return q.FieldByName(QLatin1String(nom)); };
    for (q.First(); !q.Eof(); q.Next()) {
        LigneSemainier l;
        l.NoPrescrip = f("NOPRESCRIP").asInteger();
        l.NomMed = f("NOMMED").asString();
        l.CodeCIP = f("CODECIP").asString();
        l.Remarque = f("REMARQUE").asString();
        l.DateDebut = f("DATEDEBUT").asDateTime();
        l.DateFin = f("DATEFIN").asDateTime();
        l.NumeroOrdo = f("NUMEROORDO").asString();
        // A non-blank NUMEROORDO marks an archived line. Its text must parse to a non-zero date.
        if (!l.NumeroOrdo.trimmed().isEmpty()) {
            TDateTime d = 0;
            if (rtl::TryStrToDate(l.NumeroOrdo.trimmed(), d) && d != 0) {
                l.DateArchive = d;
            } else {
                // An archived line whose date cannot be read is left out, never printed for ever.
                l.ArchiveIllisible = true;
                ++ArchivesIllisibles;
            }
        }
        for (int i = 0; i < 8; ++i)
            l.Qte[size_t(i)] = f(QStringLiteral("QTE%1").arg(i + 1).toLatin1().constData()).asFloat();
        for (int i = 0; i < 4; ++i)
            l.HeureDiv[size_t(i)] = f(QStringLiteral("HEUREDIV%1").arg(i + 1).toLatin1().constData()).asDateTime();
        l.Aubesoin = f("AUBESOIN").asBoolean();
        l.HorsPilulier = f("HORSPILULIER").asBoolean();
        l.Manuel = f("MANUEL").asBoolean();
        l.Apiler = f("APILER").asBoolean();
        l.NonRenouvelable = f("NONRENOUVELABLE").asBoolean();
        l.Ordre = f("ORDRE").asInteger();
        l.NoLot1 = f("NOLOT1").asString();
        l.Dlu1 = f("DLU1").asDateTime();

        // These are read as 64-bit values so that out-of-range codes are caught before they are
        // narrowed to 16 bits.
        const qint64 codage = f("CODAGEPRESCRIPTION").asLargeInt();
        const qint64 index = f("INDEXDEBUT").asLargeInt();
        const double qteDiv1 = f("QTEDIV1").asFloat();
        // The day rule takes 16-bit codes: a line outside that range is never given.
        l.RythmeValide = codage >= 0 && codage <= 0xFFFF && index >= 0 && index <= 0xFFFF
            && qteDiv1 > -1 && qteDiv1 < 65536;
        // A negative index is stored as -1. That only happens when RythmeValide is false, so the
        // line is never given anyway.
        l.IndexDebut = int(std::clamp<qint64>(index, -1, 0xFFFF));
        if (l.RythmeValide) {
            MotifJours motif = 0;
            // Flags D01 to D31 set the day-of-month bits of the pattern.
            for (int k = 1; k <= 31; ++k)
                if (f(QStringLiteral("D%1").arg(k, 2, 10, QLatin1Char('0')).toLatin1().constData()).asBoolean())
                    motif |= MotifJour(k);
            l.Regle = RegleJour(std::uint16_t(codage), motif, f("FREQUENCEJOUR").asInteger(), l.DateDebut,
                                l.DateFin, ParametreE(qteDiv1));
        }
        lignes.push_back(std::move(l));
    }
    q.Close();
    return lignes;
}

bool JourSemainier::ligneDue(const LigneSemainier &l, TDateTime jour, PresenceSemaine presence) const
{
    if (!l.dansSesDates(jour) || !l.donneLe(jour, presence))
        return false;
    // The selection applies only when FiltrePatient is non-zero. An empty optional selects every
    // line.
    return FiltrePatient == 0 || PrescriptionCochee(Selection, l.NoPrescrip);
}

SemaineCalculee JourSemainier::calcule(int noPatient, PresenceSemaine presence, TDateTime jourDepart, bool trie)
{
    return calcule(litLignes(noPatient), presence, jourDepart, trie);
}

void JourSemainier::remplitDrogue(T_distri &e, const LigneSemainier &l, int index)
{
    e.NoPresc = l.NoPrescrip;
    e.CodeCIP = l.CodeCIP;
    e.NomMedicament = l.NomMed;
    e.Ordre = l.Ordre;
    // index is the 1-based slot, so slot 3 gives 100003.
    e.Nomedic = 100000 + index;
    for (size_t i = 0; i < 8; ++i)
        e.Qte[i] = float(l.Qte[i]);
    for (size_t i = 0; i < 4; ++i)
        e.Horaire[i + 4] = horaire(l.HeureDiv[i]);
    e.Apiler = l.Apiler;
    e.Manuel = l.Manuel;
    e.Commentaire = l.Remarque;
    e.LotPeremption = AjouteDateCourte(l.NoLot1, l.Dlu1);
    // With no drug base, or a closed one, DCI, ObsMedoc and Aspect stay empty.
    if (m_dib && m_dib->Ouverte()) {
        e.DCI = m_dib->DonneDCI(l.CodeCIP);
        e.ObsMedoc = DonneComplement(*m_dib, l.CodeCIP);
        e.Aspect = DonneAspect(*m_dib, l.CodeCIP);
    }
}

SemaineCalculee JourSemainier::calcule(std::vector<LigneSemainier> lignes, PresenceSemaine presence,
                                       TDateTime jourDepart, bool trie)
{
    SemaineCalculee s;
    s.JourDepartSemaine = jourSeul(jourDepart);
    s.lignes = std::move(lignes);

    // Days are scanned from last to first, so lines given on the last day take the lowest slots,
    // in query order. A line given only on the first day comes after all of them.
    for (int k = 7; k >= 1; --k) {
        const TDateTime d = s.JourDepartSemaine + (k - 1);
        for (const LigneSemainier &l : s.lignes) {
            if (!ligneDue(l, d, presence))
                continue;
            if (l.horsPilulier()) {
                // The entry is rewritten on every day the line is due, so its final texts come
                // from the earliest such day.
                const QString cle = QString::number(l.NoPrescrip);
                auto it = std::find_if(s.TabHP.begin(), s.TabHP.end(),
                                       [&](const T_hp &h) { return h.CodeCIP == cle; });
                if (it == s.TabHP.end())
                    it = s.TabHP.insert(s.TabHP.end(), T_hp{});
                it->CodeCIP = cle;
                it->NomMedicament = l.NomMed + QLatin1Char(' ') + l.Remarque;
                it->Aubesoin = l.Aubesoin;
                it->Manuel = l.Manuel;
                it->Posologie = PosologieHorsPilulier(l);
                continue;
            }
            auto it = std::find_if(s.tabdis.begin(), s.tabdis.end(),
                                   [&](const T_distri &e) { return e.NoPresc == l.NoPrescrip; });
            if (it == s.tabdis.end())
                it = s.tabdis.insert(s.tabdis.end(), T_distri{});
            const int r = int(it - s.tabdis.begin()) + 1;
            // A fresh entry still has NoPresc 0, which is how it gets its drug texts only once.
            T_distri &e = *it;
            // Drug texts come from the drug base once per slot.
            if (e.NoPresc == 0)
                remplitDrogue(e, l, r);
            const size_t j = size_t(k - 1);
            e.Jour[j] = true;
            // With IndexDebut 2 to 4 and no quantity before the starting dose time, the last day
            // is unmarked. With IndexDebut 3, Qte[0]=0 and Qte[1]=1, the sum is 1, so the day
            // stays marked and Fin is set.
            if (l.DateFin != 0 && jourSeul(l.DateFin) == d && l.IndexDebut >= 2) {
                const double q1 = l.Qte[0], q2 = l.Qte[1], q3 = l.Qte[2];
                if ((l.IndexDebut == 2 && q1 == 0) || (l.IndexDebut == 3 && q1 + q2 == 0)
                    || (l.IndexDebut == 4 && q1 + q2 + q3 == 0))
                    e.Jour[j] = false;
                if (e.Jour[j])
                    e.Fin[j] = true;
            }
            // Debut is set only when the first day stays marked.
            if (jourSeul(l.DateDebut) == d && l.IndexDebut >= 2 && e.Jour[j])
                e.Debut[j] = true;
            // NbCases ends as the highest slot number used, which is the table's size.
            s.NbCases = std::max(s.NbCases, r);
        }
    }
    // Sorting runs after Nomedic and NbCases are set, so Nomedic keeps the position from before
    // the sort.
    if (trie)
        Tridestableaux(s.tabdis);
    return s;
}
