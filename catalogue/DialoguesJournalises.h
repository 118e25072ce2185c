#pragma once

#include "catalogue/Dialogues.h"
#include "catalogue/Tdm_Kinolux.h"

// The program's dialogs, which first write to the journal what the command under way has
// changed so far: while a box waits for the user, a kill or a crash loses none of it.
class DialoguesJournalises final : public Dialogues
{
public:
    explicit DialoguesJournalises(Dialogues &dialogues)
        : m_dialogues(dialogues)
    {
    }
    // The data module is made after the windows that take these dialogs.
    void suivre(Tdm_Kinolux *dm) { m_dm = dm; }

    void message(const QString &titre, const QString &texte) override
    {
        enregistrer();
        m_dialogues.message(titre, texte);
    }
    void erreur(const QString &texte) override
    {
        enregistrer();
        m_dialogues.erreur(texte);
    }
    Reponse question(const QString &titre, const QString &texte, bool avecAnnuler) override
    {
        enregistrer();
        return m_dialogues.question(titre, texte, avecAnnuler);
    }
    QString saisie(const QString &titre, const QString &invite) override
    {
        enregistrer();
        return m_dialogues.saisie(titre, invite);
    }
    QString ouvrirFichier(const QString &titre, const QString &filtre,
                          const QString &initial) override
    {
        enregistrer();
        return m_dialogues.ouvrirFichier(titre, filtre, initial);
    }
    QString enregistrerFichier(const QString &titre, const QString &filtre,
                               const QString &initial) override
    {
        enregistrer();
        return m_dialogues.enregistrerFichier(titre, filtre, initial);
    }
    QString choisirDossier(const QString &titre, const QString &initial) override
    {
        enregistrer();
        return m_dialogues.choisirDossier(titre, initial);
    }

private:
    void enregistrer()
    {
        if (m_dm)
            m_dm->enregistrerEtapeEnCours();
    }

    Dialogues &m_dialogues;
    Tdm_Kinolux *m_dm = nullptr;
};
