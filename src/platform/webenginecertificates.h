#pragma once

#include "platform/certificatepages.h"

class QWebEngineCertificateError;

// What the engine's certificate error is to the program: the problem its page tells of, and the
// exception that going on makes.
CertificatePages::Problem ProblemOf(const QWebEngineCertificateError &error);
