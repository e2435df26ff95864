#pragma once

#include <QString>

// Where the PC has no graphics driver (a virtual machine, an unsupported chip), OpenGL is
// drawn by the CPU (Mesa's llvmpipe, Windows' GDI Generic) and every frame of a slide costs
// a whole window of pixels; the software scene graph redraws only what changed.

// Whether an OpenGL renderer name (GL_RENDERER) is one drawn by the CPU.
bool renderizadorPorSoftware(const QString& renderizador);

// The renderer a throw-away OpenGL context reports, or empty when none can be made.
QString renderizadorOpenGL();

// Chooses the software scene graph when OpenGL would be drawn by the CPU; nothing when
// QT_QUICK_BACKEND or QSG_RHI_BACKEND already say how to draw. Under Wayland the software
// scene graph's frames are each given damage the compositor answers (whoever chose it).
// Called once the application exists and before any window. Returns the renderer found
// (empty when not looked for).
QString escolherDesenho();
