#pragma once

// Keeps the error reports in step with the factory the app is signed in to: the organisation tag
// follows every sign-in, switch and snapshot, and each live token is known to the report scrubber
// so that no report ever carries it.

class ErrorReports;
class ZezuzozClient;

void followFactoryInReports(ZezuzozClient& client, ErrorReports& reports);
