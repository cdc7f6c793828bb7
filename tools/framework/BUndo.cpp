/*
 * Keeps a single flag, set by Begin or UndoStarted and cleared by End, Cancel or UndoEnded; it
 * does not count, so one End closes several Begins.
 */
#include "tools/framework/BUndo.h"

BUndo::~BUndo() = default;

void BUndo::Begin(Scene&, const char*, const char*) { inStep = true; }

void BUndo::End(Scene&, const char*, const char*) { inStep = false; }

void BUndo::Cancel(Scene&) { inStep = false; }

void BUndo::WrapWillBeDeleted(Wrap&) {}

void BUndo::WrapNodeWillBeModified(Wrap&) {}

void BUndo::WrapMeshWillBeModified(Wrap&) {}

void BUndo::UndoStarted(Scene&) { inStep = true; }

void BUndo::UndoEnded() { inStep = false; }
