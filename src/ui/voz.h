#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <optional>

// Says short texts aloud in Brazilian Portuguese (the product and its price, for shoppers
// who cannot read the screen). Nothing waits on it: a text is handed over and the call
// returns; whether a voice exists is found out in the background.
class Voz : public QObject {
    Q_OBJECT
public:
    enum class Estado {
        naoVerificada,  // nobody has asked yet
        procurando,     // looking for a Portuguese voice
        disponivel,     // a voice speaks Portuguese
        indisponivel,   // none does; aviso() says why
    };
    Q_ENUM(Estado)

    using QObject::QObject;

    Estado estado() const { return m_estado; }
    bool disponivel() const { return m_estado == Estado::disponivel; }
    // Why there is no voice, in Portuguese for the staff; empty otherwise.
    QString aviso() const { return m_aviso; }

    // Starts looking for a voice the first time; estadoChanged() reports the outcome.
    virtual void verificar() = 0;
    // Says the text, cutting off whatever is still being said. Before the search has ended
    // the last text waits for it; without a voice nothing is said.
    virtual void falar(const QString& texto) = 0;

Q_SIGNALS:
    void estadoChanged();

protected:
    void setEstado(Estado estado, const QString& aviso = {});

private:
    Estado m_estado = Estado::naoVerificada;
    QString m_aviso;
};

class MotorDeVoz;

// The platform's speech engines through Qt TextToSpeech (speech-dispatcher or flite on
// Linux, the system's own voices on Windows). Loading an engine takes tens of
// milliseconds and may wait on a speech daemon, so the engines live on a thread of their
// own; the first engine with a Portuguese voice is used.
class VozDoSistema : public Voz {
    Q_OBJECT
public:
    // `motores`: the engine names to try, in order; none tries every installed engine.
    explicit VozDoSistema(std::optional<QStringList> motores = std::nullopt,
                          QObject* parent = nullptr);
    ~VozDoSistema() override;

    // The one the kiosk uses, owned by the application object. Under the test runner
    // (TARVIO_TESTING) it tries no engine and has no voice.
    static VozDoSistema* doProcesso();

    void verificar() override;
    void falar(const QString& texto) override;

    static QString semVoz();

private:
    void encontrado(bool ok, const QString& aviso);

    std::optional<QStringList> m_motores;
    // Not a member object: a thread stuck in a speech daemon is left behind at exit.
    QThread* m_thread = nullptr;
    QPointer<MotorDeVoz> m_motor;
    QString m_pendente;
};
