#include <TarvoZezuzoz/Models/Diff/SampleDiffs.h>

#include <TarvoZezuzoz/Models/Diff/DiffTree.h>

#include <algorithm>
#include <array>
#include <set>

namespace ZezuzozData {

namespace {

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

constexpr std::string_view joseTask = "ATL-141";
constexpr std::string_view middlewareTask = "ATL-144";
constexpr std::string_view committer = "Tarvo-2";
constexpr std::string_view firstReviewer = "pebblecat";
constexpr std::string_view secondReviewer = "jonas-w";

struct SampleCommit {
    std::string sha;
    std::string subject;
    std::optional<std::string> body;
    std::set<std::int64_t> steps;
};

DiffHunk hunk(std::int64_t oldStart, std::int64_t newStart, std::string_view context, std::optional<std::int64_t> step,
              const Lines& lines)
{
    return DiffHunk(oldStart, newStart, context, step, lines);
}

const std::vector<SampleCommit>& joseCommits()
{
    static const std::vector<SampleCommit> commits{
        {"3f9c2a7e41b05d8c6e2f1a9b7c4d3e5f60718293", "Sign and verify tokens with jose",
            "jose's SignJWT and jwtVerify are async and take the secret as bytes, so the helpers are async now too.", {1}},
        {"8b1e4d6f2a9c7053e1d8b4f6a2c9e7d05b3f1a64", "Await the async token helpers at every call site",
            "The refresh, login and session routes and the middleware each called them synchronously.", {2}},
        {"c47a09e3d5b2f8164a0c3e7b9d1f5a2c8e6b4d07", "Swap jsonwebtoken for jose and update the auth tests", std::nullopt,
            {3, 4}},
    };
    return commits;
}

std::vector<DiffHunk> jwtHunks()
{
    return {hunk(1, 1, "", 1,
                {"-import jwt from \"jsonwebtoken\";", "+import { SignJWT, jwtVerify } from \"jose\";", " ",
                    "-const SECRET = process.env.JWT_SECRET!;",
                    "+const SECRET = new TextEncoder().encode(process.env.JWT_SECRET!);", " ",
                    " export type TokenClaims = {", "   sub: string;"}),
        hunk(14, 13, "export type TokenClaims", 1,
            {" ", "-export function signAccessToken(claims: TokenClaims): string {",
                "-  return jwt.sign(claims, SECRET, { algorithm: \"HS256\", expiresIn: \"15m\" });",
                "+export async function signAccessToken(claims: TokenClaims): Promise<string> {",
                "+  return new SignJWT(claims)", "+    .setProtectedHeader({ alg: \"HS256\" })",
                "+    .setExpirationTime(\"15m\")", "+    .sign(SECRET);", " }",
                "-export function verifyAccessToken(token: string): TokenClaims {",
                "-  return jwt.verify(token, SECRET) as TokenClaims;",
                "+export async function verifyAccessToken(token: string): Promise<TokenClaims> {",
                "+  const { payload } = await jwtVerify(token, SECRET);", "+  return payload as TokenClaims;", " }"})};
}

std::vector<DiffHunk> refreshHunks()
{
    return {hunk(8, 8, "export async function POST(req: Request) {", 2,
        {"   const body = await req.json();", "   const claims = await verifyRefreshToken(body.refreshToken);",
            "   if (!claims) return unauthorized();",
            "-  const access = signAccessToken({ sub: claims.sub, role: claims.role });",
            "+  const access = await signAccessToken({ sub: claims.sub, role: claims.role });",
            "   return Response.json({ access });", " }"})};
}

std::vector<DiffHunk> manifestHunks()
{
    return {hunk(21, 21, "  \"dependencies\": {", 3,
        {"     \"clsx\": \"^2.1.0\",", "-    \"jsonwebtoken\": \"^9.0.2\",", "+    \"jose\": \"^5.9.6\",",
            "     \"next\": \"14.2.3\","})};
}

std::vector<DiffHunk> wrapperHunks()
{
    return {hunk(0, 1, "", 2,
        {"+import { NextResponse } from \"next/server\";", "+import { getSession, type Session } from \"./session\";", "+",
            "+export type Handler = (req: Request, session: Session) => Promise<Response>;", "+",
            "+export function withAuth(handler: Handler, role?: \"admin\" | \"member\") {",
            "+  return async (req: Request) => {", "+    const session = await getSession(req);",
            "+    if (!session) return NextResponse.json({ error: \"unauthorized\" }, { status: 401 });",
            "+    if (role && session.role !== role) return NextResponse.json({ error: \"forbidden\" }, { status: 403 });",
            "+    return handler(req, session);", "+  };", "+}"})};
}

std::vector<DiffHunk> invoiceHunks()
{
    return {hunk(1, 1, "", 4,
        {" import { NextResponse } from \"next/server\";", "-import { getSession } from \"@/lib/auth/session\";",
            "+import { withAuth } from \"@/lib/auth/middleware\";", " ", "-export async function GET(req: Request) {",
            "-  const session = await getSession(req);",
            "-  if (!session) return NextResponse.json({ error: \"unauthorized\" }, { status: 401 });",
            "-  if (session.role !== \"admin\") return NextResponse.json({ error: \"forbidden\" }, { status: 403 });",
            "+export const GET = withAuth(async (req, session) => {", "+  // the invoice listing moves in next",
            "   return NextResponse.json(await listInvoices(session.orgId));"})};
}

constexpr int generatedRouteCount = 540;

std::string routeMethod(int index)
{
    static const std::array<std::string_view, 4> methods{"GET", "POST", "PUT", "DELETE"};
    return std::string(methods[static_cast<std::size_t>(index % 4)]);
}

// A routes module of 540 definitions, every third one losing its old v1 path.
DiffFile generatedRoutes()
{
    Lines lines;
    std::int64_t removed = 0;
    for (int i = 0; i < generatedRouteCount; ++i) {
        const std::string n = std::to_string(i);
        lines.push_back(" export const route" + n + " = {");
        if (i % 3 == 0) {
            lines.push_back("-  path: \"/api/v1/route" + n + "\",");
            ++removed;
        }
        lines.push_back("+  path: \"/api/v2/route" + n + "\",");
        lines.push_back("+  method: \"" + routeMethod(i) + "\",");
        lines.push_back(std::string("+  auth: withAuth(\"") + (i % 5 == 0 ? "admin" : "member") + "\"),");
        lines.push_back("+  handler: async (req: Request) => handle" + n + "(req),");
        lines.push_back("+  timeout: " + std::to_string(1000 + 10 * i) + ",");
        lines.push_back("   cache: false,");
        lines.push_back(" };");
        lines.push_back(" ");
    }
    return DiffFile("lib/generated/routes.ts", 5 * generatedRouteCount, removed, 3,
        {hunk(1, 1, "// Generated by routegen", 3, lines)});
}

const std::vector<DiffFile>& jose()
{
    static const std::vector<DiffFile> files{
        DiffFile("lib/auth/jwt.ts", 38, 52, 1, jwtHunks()),
        DiffFile("app/api/auth/refresh/route.ts", 12, 9, 2, refreshHunks()),
        DiffFile("lib/auth/session.ts", 9, 7, 2),
        DiffFile("app/api/auth/login/route.ts", 6, 5, 2),
        DiffFile("middleware.ts", 4, 3, 2),
        DiffFile("package.json", 1, 1, 3, manifestHunks()),
        DiffFile("package-lock.json", 18, 41, 3),
        DiffFile("tests/auth/jwt.test.ts", 60, 4, 4),
        DiffFile("tests/auth/refresh.test.ts", 22, 6, 4),
    };
    return files;
}

const std::vector<DiffFile>& middleware()
{
    static const std::vector<DiffFile> files{
        DiffFile("lib/auth/middleware.ts", 64, 0, 2, wrapperHunks()),
        DiffFile("app/api/projects/route.ts", 8, 14, 3),
        DiffFile("app/api/projects/[id]/route.ts", 9, 17, 3),
        DiffFile("app/api/billing/invoices/route.ts", 4, 9, 4, invoiceHunks(), true),
        generatedRoutes(),
    };
    return files;
}

std::vector<DiffFile> filesOf(const SampleCommit& commit)
{
    std::vector<DiffFile> files;
    std::ranges::copy_if(jose(), std::back_inserter(files),
        [&](const DiffFile& file) { return commit.steps.contains(file.step.value_or(0)); });
    return files;
}

std::uint64_t millisecondsBefore(std::chrono::system_clock::time_point now, std::chrono::hours ago)
{
    const auto at = std::chrono::duration_cast<std::chrono::milliseconds>((now - ago).time_since_epoch());
    return static_cast<std::uint64_t>(std::max<std::int64_t>(at.count(), 0));
}

Wire::ReviewThreadComment comment(std::string_view author, std::string body, std::uint64_t at)
{
    return Wire::ReviewThreadComment{std::string(author), std::move(body), at};
}

DiffHunk testHunk(std::optional<std::int64_t> step)
{
    return hunk(1, 1, "", step,
        {"-import { signAccessToken, verifyAccessToken } from \"@/lib/auth/jwt\";",
            "+import { decodeProtectedHeader } from \"jose\";",
            "+import { signAccessToken, verifyAccessToken } from \"@/lib/auth/jwt\";", " ",
            " describe(\"access tokens\", () => {", "-  it(\"round-trips the claims\", () => {",
            "-    const token = signAccessToken({ sub: \"u1\", role: \"member\" });",
            "+  it(\"round-trips the claims\", async () => {",
            "+    const token = await signAccessToken({ sub: \"u1\", role: \"member\" });",
            "+    expect((await verifyAccessToken(token)).sub).toBe(\"u1\");", "   });", "+",
            "+  it(\"signs with HS256\", async () => {",
            "+    const token = await signAccessToken({ sub: \"u1\", role: \"member\" });",
            "+    expect(decodeProtectedHeader(token).alg).toBe(\"HS256\");", " });"});
}

DiffHunk lockHunk(std::optional<std::int64_t> step)
{
    return hunk(4120, 4120, "  \"packages\": {", step,
        {"-    \"node_modules/jsonwebtoken\": {", "-      \"version\": \"9.0.2\",",
            "-      \"resolved\": \"https://registry.npmjs.org/jsonwebtoken/-/jsonwebtoken-9.0.2.tgz\",",
            "+    \"node_modules/jose\": {", "+      \"version\": \"5.9.6\",",
            "+      \"resolved\": \"https://registry.npmjs.org/jose/-/jose-5.9.6.tgz\",", "       \"license\": \"MIT\","});
}

DiffHunk awaitHunk(std::optional<std::int64_t> step)
{
    return hunk(12, 12, "", step,
        {"   const session = await getSession(req);", "-  const claims = verifyAccessToken(token);",
            "+  const claims = await verifyAccessToken(token);",
            "   if (claims.sub !== session.userId) return unauthorized();"});
}

DiffHunk migratedHunk(const DiffFile& file, std::optional<std::int64_t> step)
{
    return hunk(1, 1, "", step, {"-// TODO: migrate", "+// Migrated by " + file.path()});
}

} // namespace

const std::vector<DiffFile>& sampleFiles(const std::string& taskID)
{
    static const std::vector<DiffFile> none;
    if (taskID == joseTask)
        return jose();
    if (taskID == middlewareTask)
        return middleware();
    return none;
}

std::vector<DiffCommit> commits(const std::string& taskID, std::chrono::system_clock::time_point now)
{
    if (taskID != joseTask)
        return {};
    std::vector<DiffCommit> made;
    const auto& samples = joseCommits();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto files = filesOf(samples[i]);
        std::int64_t added = 0;
        std::int64_t removed = 0;
        for (const auto& file : files) {
            added += file.added();
            removed += file.removed();
        }
        const auto at = now - std::chrono::seconds(1500) * static_cast<int>(samples.size() - i);
        made.emplace_back(samples[i].sha, samples[i].subject, samples[i].body, std::string(committer),
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(at), added, removed,
            static_cast<std::int64_t>(files.size()), false);
    }
    return made;
}

std::vector<DiffFile> diff(const std::string& taskID, const std::string& sha)
{
    if (taskID != joseTask)
        return {};
    const auto& samples = joseCommits();
    const auto found = std::ranges::find(samples, sha, &SampleCommit::sha);
    return found == samples.end() ? std::vector<DiffFile>{} : filesOf(*found);
}

std::vector<Wire::ReviewThread> reviewThreads(const std::string& taskID, std::chrono::system_clock::time_point now)
{
    if (taskID != joseTask)
        return {};
    Wire::ReviewThread pin{"PRRT_1", "lib/auth/jwt.ts", 21, 20, Wire::DiffSide::new_, false, false,
        {comment(firstReviewer,
             "Can we pin the algorithm in the `jwtVerify` call too? `jwtVerify(token, SECRET, { algorithms: "
             "[\"HS256\"] })`: otherwise a token signed with another algorithm is accepted.",
             millisecondsBefore(now, 3h)),
            comment(secondReviewer, "+1, jose accepts whatever the header says otherwise.", millisecondsBefore(now, 2h))}};
    Wire::ReviewThread edge{"PRRT_2", "package.json", 22, std::nullopt, Wire::DiffSide::new_, true, false,
        {comment(secondReviewer, "Is jose 5 fine on the edge runtime?", millisecondsBefore(now, 5h)),
            comment(firstReviewer, "Yes, it has no Node-only imports.", millisecondsBefore(now, 4h))}};
    return {std::move(pin), std::move(edge)};
}

std::vector<DiffHunk> loadHunks(const DiffFile& file)
{
    const std::string name = DiffTree::lastComponent(file.path());
    const std::optional<std::int64_t> step = file.step;
    if (name.ends_with(".test.ts"))
        return {testHunk(step)};
    if (name == "package-lock.json")
        return {lockHunk(step)};
    if (file.path().starts_with("app/api") || name == "middleware.ts" || name == "session.ts")
        return {awaitHunk(step)};
    return {migratedHunk(file, step)};
}

} // namespace ZezuzozData
