#pragma once

#include "core/database_local.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <exception>

// What the window shows when the local database cannot be opened at start: what is wrong
// in its own words (a damaged file, a data folder that cannot be used, a file this user may
// not touch, ...), where, and the way out for that cause. A damaged file can be moved aside
// (renamed, never deleted) to start with a new database; for the other causes moving the
// file would throw the pairing away without fixing anything, so once the technician has
// fixed the folder or the permissions the kiosk simply tries again. A file another program
// holds is waited for a few seconds, on screen, before it is explained; a file of a newer
// Tarvio is only read. Nothing touches the file before staff choose.
class AberturaBanco : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made at start-up")
    // Empty while the database opened (or is still opening).
    Q_PROPERTY(QString erro READ erro NOTIFY changed)
    // True while another program holds the file and the open is tried again on a timer.
    Q_PROPERTY(bool aguardando READ aguardando NOTIFY changed)
    // The screen's title and advice for the cause.
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(QString conselho READ conselho NOTIFY changed)
    // The file, or the folder when the folder is what is wrong, and which of the two it is
    // ("Arquivo", "Pasta").
    Q_PROPERTY(QString caminho READ caminho NOTIFY changed)
    Q_PROPERTY(QString rotuloCaminho READ rotuloCaminho NOTIFY changed)
    // Moving aside is offered only for a file that is really damaged; trying again for the
    // rest.
    Q_PROPERTY(bool podeMover READ podeMover NOTIFY changed)
    // Where the last move put the old file; empty before any move.
    Q_PROPERTY(QString movidoPara READ movidoPara NOTIFY changed)
public:
    using QObject::QObject;

    QString erro() const { return m_erro; }
    bool aguardando() const { return m_aguardando; }
    QString titulo() const;
    QString conselho() const;
    QString caminho() const;
    QString rotuloCaminho() const;
    bool podeMover() const { return m_causa == FalhaAbertura::ArquivoDanificado; }
    QString movidoPara() const { return m_movidoPara; }
    FalhaAbertura causa() const { return m_causa; }

    // Opens `database`, waiting while another program holds the file, tried again every
    // intervaloMs until prazoEmUsoMs has passed. True once open; false after explaining why
    // not (and printing it).
    QCoro::Task<bool> abrir(DatabaseLocal database = DatabaseLocal());
    void setPrazoEmUsoMs(int ms) { m_prazoEmUsoMs = ms; }
    static constexpr int prazoEmUsoPadraoMs = 5000;
    static constexpr int intervaloMs = 250;

    // The failure of the open of `database`: its cause when it says one.
    void falhou(const std::exception& e, const DatabaseLocal& database);
    void falhou(const QString& erro, FalhaAbertura causa, const QString& arquivo,
                const QString& pasta);
    void abriu();

    // Moves the file aside and asks for a new start; a move that fails is shown as the
    // error instead.
    Q_INVOKABLE void moverERecomecar();
    // Asks for a new start as things are, once the cause has been fixed outside.
    Q_INVOKABLE void tentarDeNovo();

Q_SIGNALS:
    void changed();
    void recomecar();

private:
    void aguardar(const DatabaseLocal& database);

    QString m_erro;
    bool m_aguardando = false;
    int m_prazoEmUsoMs = prazoEmUsoPadraoMs;
    FalhaAbertura m_causa = FalhaAbertura::Outra;
    QString m_arquivo;
    QString m_pasta;
    QString m_movidoPara;
};
