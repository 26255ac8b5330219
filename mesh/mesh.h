// The wireframe mesh: an 8 × 8 height grid that wobbles across the screen,
// spins, tilts towards the viewer and is drawn in perspective with glow
// lines. The frame driver calls MoveMesh, ProjectMesh and DrawMesh, in that
// order, first in every frame.
#pragma once

// Sets the centre from the wobble phases, then advances them.
void MoveMesh();

// Projects all 64 points at the current spin around the centre, then
// advances the spin.
void ProjectMesh();

// Draws the 112 edges between grid neighbours into LineTarget: the row edges,
// then the column edges, each from its lower-numbered point.
void DrawMesh();

// Puts the motion state and the projected points back to zero, as at process
// start; called by ZeroIntroState.
void ZeroMeshState();
