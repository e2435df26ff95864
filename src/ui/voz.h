#pragma once

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTextToSpeech;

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
    // Stops what is being said, and drops a text still waiting for the search.
    virtual void calar() = 0;

Q_SIGNALS:
    void estadoChanged();

protected:
    void setEstado(Estado estado, const QString& aviso = {});

private:
    Estado m_estado = Estado::naoVerificada;
    QString m_aviso;
};

// One voice an engine offers, as the choice of voice sees it.
struct VozCandidata {
    QString motor;
    QString nome;
    // The locale the engine lists the voice under. Beware: an engine that says only "pt"
    // gives QLocale's default territory for Portuguese, Brazil.
    QLocale local;
};

// The voice that says Brazilian Portuguese best: a Brazilian voice (named for Brazil, or
// listed under Brazil and not named for Portugal) before any other Portuguese one; among
// equals, the first. -1 when none speaks Portuguese.
qsizetype escolherVoz(const QList<VozCandidata>& vozes);

class MotorDeVoz;

// The platform's speech engines through Qt TextToSpeech (speech-dispatcher or flite on
// Linux, the system's own voices on Windows). Loading an engine takes tens of
// milliseconds and may wait on a speech daemon for much longer, so the engines live on a
// thread of their own and the search has a time limit; every engine is asked and the
// best Portuguese voice among them all is used (escolherVoz).
class VozDoSistema : public Voz {
    Q_OBJECT
public:
    // Runs on the speech thread: finds an engine set to its voice, made a child of `dono`,
    // or none. Once `parar` is set (the VozDoSistema is gone, the process may be ending) it
    // opens no further engine and returns at once.
    using Busca = std::function<QTextToSpeech*(QObject* dono, const std::atomic<bool>& parar)>;

    static constexpr std::chrono::milliseconds limitePadrao{10000};
    // How long the end waits for the speech thread before leaving it behind.
    static constexpr std::chrono::milliseconds esperaFimPadrao{2000};

    // `motores`: the engine names to try, in order; none tries every installed engine.
    explicit VozDoSistema(std::optional<QStringList> motores = std::nullopt,
                          QObject* parent = nullptr);
    // A search of the caller's own (tests: one that takes its time).
    VozDoSistema(Busca busca, std::chrono::milliseconds limite,
                 std::chrono::milliseconds esperaFim = esperaFimPadrao, QObject* parent = nullptr);
    ~VozDoSistema() override;

    // The search among real engines that the first constructor uses.
    static QTextToSpeech* procurar(const std::optional<QStringList>& motores, QObject* dono,
                                   const std::atomic<bool>& parar);

    // The engines the kiosk's voice may try: TARVIO_SPEECH_ENGINES (comma-separated) when
    // set, every one otherwise; none under the test runner (TARVIO_TESTING).
    static std::optional<QStringList> motoresDoAmbiente();

    void verificar() override;
    void falar(const QString& texto) override;
    void calar() override;

    static QString semVoz();
    // The search went past its time limit; a late answer still counts when it comes.
    static QString semResposta();

private:
    void encontrado(bool ok, const QString& aviso);

    Busca m_busca;
    std::chrono::milliseconds m_limite = limitePadrao;
    std::chrono::milliseconds m_esperaFim = esperaFimPadrao;
    bool m_semMotores = false;
    // Not a member object: a thread stuck in a speech daemon is left behind at exit. It
    // shares nothing with this object but the flag that tells it to stop.
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_parar = std::make_shared<std::atomic<bool>>(false);
    QPointer<MotorDeVoz> m_motor;
    QString m_pendente;
};
