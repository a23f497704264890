/*
 * Installs this part's functions into the study hooks. The send hook turns the announce flag into
 * an explicit or silent send mode. The events hook opens the events window for one patient's
 * period. Printing goes to ImprimeCourrier.
 */
#include "studies/crochetsetude.h"

#include "platform/ui/fenetres.h"
#include "studies/courriers.h"
#include "studies/envoietude.h"
#include "studies/etude.h"
#include "studies/evenements.h"

void InstalleCrochetsEtudes()
{
    etude::Crochets.EnvoiEtude = [](TDatamodule1 &dm, QWidget *, bool annonce) {
        EnvoieEtude(dm, annonce ? ModeEnvoiEtude::Explicite : ModeEnvoiEtude::Silencieux);
    };
    etude::Crochets.Evenements = [](TDatamodule1 &dm, QWidget *parent, qint64 noPatient, const QString &nom,
                                    rtl::TDateTime debut, rtl::TDateTime fin) {
        TFevenements w(dm, int(noPatient), nom, PeriodeEtude{debut, fin}, parent);
        ui::ouvre(w);
    };
    etude::Crochets.Imprime = &ImprimeCourrier;
}
