#pragma once
// The readers of the XML formats. Each cuts the file into tag lines
// (lignesxml.h), walks them once into its table (tablesxml.h) and hands the
// table to the dossier writer; the Lit* functions give the table itself.

#include "exchange/lecteurs.h"
#include "exchange/tablesxml.h"

/// Whether the large TITAN files are imported every day ("Tous les jours"),
/// as last answered to the NetSoins question; kept for the program's run.
bool &TousLesJoursNetSoins();

/// The TITAN XML files: small ones (a tree, orders starting at ORDERINFO and
/// drugs at MEDITEM) and large ones (one element a line, orders starting at
/// ORDERDT and drugs at MEDID); Eureka's files are large TITAN files.
TableOrdonnances LitTitanXml(const QByteArray &octets, bool gros, const OptionsLecture &options, FichierLu &f);
/// Euraf's order files, read as the small TITAN files with Euraf's names.
TableOrdonnances LitEuraf(const QByteArray &octets, const OptionsLecture &options, FichierLu &f);
/// OSIRIS messages: patients, prescribed lines with their sender's key, stop items.
TableOrdonnances LitOsiris(const QByteArray &octets, const OptionsLecture &options, FichierLu &f);
/// ALLIADIS beneficiaries and their drug codes.
TableBeneficiaires LitAlliadisXml(const QByteArray &octets, FichierLu &f);
/// Asclepios or Berger-Levrault residents, their treatments and drugs.
TableResidents LitResidents(const QByteArray &octets, bool bergerLevrault, const OptionsLecture &options,
                            FichierLu &f);

class LecteurTitanXml : public LecteurImport {
public:
    explicit LecteurTitanXml(bool gros) : m_gros(gros) {}
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;

private:
    bool m_gros;
};

class LecteurEuraf : public LecteurImport {
public:
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
};

class LecteurOsiris : public LecteurImport {
public:
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
    bool RenommeEnBak() const override { return true; }
};

class LecteurAlliadisXml : public LecteurImport {
public:
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
    bool RenommeEnBak() const override { return true; }
};

/// Asclepios (every file of the folder) and Berger-Levrault (one file chosen,
/// then the residents' photos).
class LecteurResidents : public LecteurImport {
public:
    explicit LecteurResidents(bool bergerLevrault) : m_bergerLevrault(bergerLevrault) {}
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
    bool RenommeEnBak() const override { return true; }
    bool bergerLevrault() const { return m_bergerLevrault; }

private:
    bool m_bergerLevrault;
};
