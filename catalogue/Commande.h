#pragma once

#include "catalogue/Dialogues.h"
#include "catalogue/Erreur.h"
#include "catalogue/RaisonsFrancaises.h"

#include <exception>

// Runs one user command: an error it does not handle stops it where it arose and is shown in an
// error box (the system's messages in it given in French); what the command did before stays
// done. Returns false when the command failed.
template <typename F> bool executerCommande(Dialogues &dialogues, F &&commande)
{
    try {
        commande();
        return true;
    } catch (const CommandeAbandonnee &) {
    } catch (const Erreur &e) {
        dialogues.erreur(RaisonsFrancaises::traduire(e.texte()));
    } catch (const std::exception &e) {
        dialogues.erreur(RaisonsFrancaises::traduire(QString::fromLocal8Bit(e.what())));
    }
    return false;
}
