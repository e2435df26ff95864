#pragma once

#include "modular/injector.h"

// The settings area: password entry, menu, customisation and banner crop.

class AutenticacaoModule : public Module {
public:
    QString name() const override { return QStringLiteral("AutenticacaoModule"); }
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};

class ConfiguracaoModule : public Module {
public:
    QString name() const override { return QStringLiteral("ConfiguracaoModule"); }
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};

class CustomizacaoModule : public Module {
public:
    QString name() const override { return QStringLiteral("CustomizacaoModule"); }
    // Overridden only here: the other modules in this header keep what Module gives them for
    // imports().
    QStringList imports() const override;
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};

class RecortarImagemModule : public Module {
public:
    QString name() const override { return QStringLiteral("RecortarImagemModule"); }
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};

// What the kiosk knows about itself and the scanner test, shown in the menu's outlet.
class DiagnosticoModule : public Module {
public:
    QString name() const override { return QStringLiteral("DiagnosticoModule"); }
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};

// The codes no price source knew, shown in the menu's outlet.
class CodigosNaoEncontradosModule : public Module {
public:
    QString name() const override { return QStringLiteral("CodigosNaoEncontradosModule"); }
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};
