#pragma once

#include <QObject>
#include <QString>

// What the window shows when the local database cannot be opened at start: the reason,
// where the file is, and the one way out staff have, moving the file aside (renamed,
// never deleted) and starting with a new database. Nothing touches the file before
// staff choose that.
class AberturaBanco : public QObject {
    Q_OBJECT
    // Empty while the database opened (or is still opening).
    Q_PROPERTY(QString erro READ erro NOTIFY changed)
    Q_PROPERTY(QString caminho READ caminho NOTIFY changed)
    // Where the last move put the old file; empty before any move.
    Q_PROPERTY(QString movidoPara READ movidoPara NOTIFY changed)
public:
    using QObject::QObject;

    QString erro() const { return m_erro; }
    QString caminho() const { return m_caminho; }
    QString movidoPara() const { return m_movidoPara; }

    void falhou(const QString& erro, const QString& caminho);
    void abriu();

    // Moves the file aside and asks for a new start; a move that fails is shown as the
    // error instead.
    Q_INVOKABLE void moverERecomecar();

Q_SIGNALS:
    void changed();
    void recomecar();

private:
    QString m_erro;
    QString m_caminho;
    QString m_movidoPara;
};
