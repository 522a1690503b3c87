#include "FrameExtents.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "korvel/gui/WindowSystems.h"

namespace frameextents {
namespace {

template <class T>
std::unique_ptr<T, decltype(&std::free)> Owned(T* Reply) {
    return {Reply, &std::free};
}

xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* C, const char* Name) {
    return xcb_intern_atom(C, 0, strlen(Name), Name);
}

xcb_atom_t Atom(xcb_connection_t* C, xcb_intern_atom_cookie_t Cookie) {
    auto Reply = Owned(xcb_intern_atom_reply(C, Cookie, nullptr));
    return Reply ? Reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Whether a list of atoms (_NET_SUPPORTED's) holds Wanted.
bool Supports(xcb_get_property_reply_t* List, xcb_atom_t Wanted) {
    if (!List || List->format != 32) return false;
    auto* Atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(List));
    int N = xcb_get_property_value_length(List) / 4;
    for (int I = 0; I < N; ++I)
        if (Atoms[I] == Wanted) return true;
    return false;
}

// The name of the window manager: _NET_WM_NAME on its supporting window,
// which Check (the root's _NET_SUPPORTING_WM_CHECK) names.
std::string ManagerName(xcb_connection_t* C, xcb_get_property_reply_t* Check, xcb_atom_t Name,
                        xcb_atom_t Utf8) {
    if (!Check || Check->format != 32 || xcb_get_property_value_length(Check) != 4) return {};
    const auto Supporting = *static_cast<const xcb_window_t*>(xcb_get_property_value(Check));
    auto Text = Owned(
        xcb_get_property_reply(C, xcb_get_property(C, 0, Supporting, Name, Utf8, 0, 64), nullptr));
    if (!Text || Text->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(Text.get())),
                       xcb_get_property_value_length(Text.get()));
}

xcb_connection_t* QtConnection() {
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!X11 || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    return X11->connection();
}

// The margins a _NET_FRAME_EXTENTS property holds, if it is set.
std::optional<QMargins> ExtentsIn(const xcb_get_property_reply_t* Reply) {
    if (!Reply || Reply->format != 32 ||
        xcb_get_property_value_length(const_cast<xcb_get_property_reply_t*>(Reply)) != 16)
        return std::nullopt;
    auto* V = static_cast<const uint32_t*>(
        xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(Reply)));
    // Left, right, top, bottom.
    return QMargins(int(V[0]), int(V[2]), int(V[1]), int(V[3]));
}

// The atoms a measure asks about, interned once.
struct TMeasureAtoms {
    xcb_atom_t Extents;
    xcb_atom_t State;
    // Any of these, even one of the two maximized states alone (as a window
    // manager sets them one after the other), is not the normal state.
    xcb_atom_t NotNormal[4];
};

const TMeasureAtoms& MeasureAtoms(xcb_connection_t* C) {
    static const TMeasureAtoms Atoms{
        Atom(C, AskAtom(C, "_NET_FRAME_EXTENTS")),
        Atom(C, AskAtom(C, "_NET_WM_STATE")),
        {Atom(C, AskAtom(C, "_NET_WM_STATE_MAXIMIZED_VERT")),
         Atom(C, AskAtom(C, "_NET_WM_STATE_MAXIMIZED_HORZ")),
         Atom(C, AskAtom(C, "_NET_WM_STATE_FULLSCREEN")),
         Atom(C, AskAtom(C, "_NET_WM_STATE_HIDDEN"))},
    };
    return Atoms;
}

// Whether a window's _NET_WM_STATE names a state other than the normal one.
bool OtherThanNormal(xcb_get_property_reply_t* State, const TMeasureAtoms& Atoms) {
    if (!State || State->format != 32) return false;
    auto* Names = static_cast<const xcb_atom_t*>(xcb_get_property_value(State));
    const int N = xcb_get_property_value_length(State) / 4;
    for (int I = 0; I < N; ++I)
        if (std::find(std::begin(Atoms.NotNormal), std::end(Atoms.NotNormal), Names[I]) !=
            std::end(Atoms.NotNormal))
            return true;
    return false;
}

// The outer bounds of the window manager's frame window, the top-level
// window that holds W (whose tree is Tree), into M; none where W is itself
// top-level. False where the server lost a window on the way.
bool MeasureFrameWindow(xcb_connection_t* C, xcb_window_t W, const xcb_query_tree_reply_t& Tree,
                        TWindowFacts& M) {
    xcb_window_t Top = W;
    for (xcb_window_t Parent = Tree.parent; Parent != Tree.root && Parent != XCB_WINDOW_NONE;) {
        Top = Parent;
        auto Up = Owned(xcb_query_tree_reply(C, xcb_query_tree(C, Parent), nullptr));
        if (!Up) return false;
        Parent = Up->parent;
    }
    if (Top == W) return true;
    auto Frame = Owned(xcb_get_geometry_reply(C, xcb_get_geometry(C, Top), nullptr));
    if (!Frame) return false;
    // The frame's outer edge includes its border.
    M.FrameWindow = TBounds{Frame->x, Frame->y, Frame->width + 2 * Frame->border_width,
                            Frame->height + 2 * Frame->border_width};
    return true;
}

}  // namespace

bool Available() {
    return QtConnection() != nullptr;
}

std::optional<TWindowFacts> Measure(unsigned long Window) {
    xcb_connection_t* C = QtConnection();
    if (!C) return std::nullopt;
    const auto W = static_cast<xcb_window_t>(Window);
    const TMeasureAtoms& Atoms = MeasureAtoms(C);

    // Asked together, answered in one round trip.
    const auto GeometryCookie = xcb_get_geometry(C, W);
    const auto TreeCookie = xcb_query_tree(C, W);
    const auto ExtentsCookie = xcb_get_property(C, 0, W, Atoms.Extents, XCB_ATOM_CARDINAL, 0, 4);
    const auto AttributesCookie = xcb_get_window_attributes(C, W);
    const auto StateCookie = xcb_get_property(C, 0, W, Atoms.State, XCB_ATOM_ATOM, 0, 64);
    auto Geometry = Owned(xcb_get_geometry_reply(C, GeometryCookie, nullptr));
    auto Tree = Owned(xcb_query_tree_reply(C, TreeCookie, nullptr));
    auto ExtentsReply = Owned(xcb_get_property_reply(C, ExtentsCookie, nullptr));
    auto Attributes = Owned(xcb_get_window_attributes_reply(C, AttributesCookie, nullptr));
    auto StateReply = Owned(xcb_get_property_reply(C, StateCookie, nullptr));
    if (!Geometry || !Tree || !Attributes) return std::nullopt;
    auto Origin = Owned(xcb_translate_coordinates_reply(
        C, xcb_translate_coordinates(C, W, Tree->root, 0, 0), nullptr));
    if (!Origin) return std::nullopt;
    TWindowFacts M;
    M.Client = {Origin->dst_x, Origin->dst_y, Geometry->width, Geometry->height};
    M.Viewable = Attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    M.OtherThanNormal = OtherThanNormal(StateReply.get(), Atoms);
    if (auto Published = ExtentsIn(ExtentsReply.get())) {
        M.Published =
            TMargins{Published->left(), Published->top(), Published->right(), Published->bottom()};
        return M;
    }
    if (!MeasureFrameWindow(C, W, *Tree, M)) return std::nullopt;
    return M;
}

void Configure(unsigned long Window, const QRect& Client) {
    xcb_connection_t* C = QtConnection();
    if (!C) return;
    const uint32_t Values[] = {uint32_t(Client.x()), uint32_t(Client.y()),
                               uint32_t(std::max(1, Client.width())),
                               uint32_t(std::max(1, Client.height()))};
    xcb_configure_window(C, static_cast<xcb_window_t>(Window),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         Values);
    xcb_flush(C);
}

bool Concerns(const QByteArray& Type, void* Message, unsigned long Window) {
    if (Type != "xcb_generic_event_t") return false;
    const auto* E = static_cast<const xcb_generic_event_t*>(Message);
    xcb_window_t About = XCB_WINDOW_NONE;
    switch (E->response_type & 0x7F) {
        case XCB_CONFIGURE_NOTIFY:
            About = reinterpret_cast<const xcb_configure_notify_event_t*>(E)->window;
            break;
        case XCB_PROPERTY_NOTIFY:
            About = reinterpret_cast<const xcb_property_notify_event_t*>(E)->window;
            break;
        case XCB_REPARENT_NOTIFY:
            About = reinterpret_cast<const xcb_reparent_notify_event_t*>(E)->window;
            break;
        case XCB_MAP_NOTIFY:
            About = reinterpret_cast<const xcb_map_notify_event_t*>(E)->window;
            break;
        default:
            return false;
    }
    return About == static_cast<xcb_window_t>(Window);
}

void AllowEverySize(unsigned long Window) {
    xcb_connection_t* C = QtConnection();
    if (!C) return;
    const auto W = static_cast<xcb_window_t>(Window);
    // WM_SIZE_HINTS: flags, then 17 fields; the flags for the base size and
    // the resize increment (ICCCM 4.1.2.3).
    constexpr uint32_t PResizeInc = 1u << 6;
    constexpr uint32_t PBaseSize = 1u << 8;
    auto Reply = Owned(xcb_get_property_reply(
        C, xcb_get_property(C, 0, W, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr));
    if (!Reply || Reply->format != 32 || xcb_get_property_value_length(Reply.get()) != 18 * 4)
        return;
    uint32_t Hints[18];
    std::memcpy(Hints, xcb_get_property_value(Reply.get()), sizeof Hints);
    if (!(Hints[0] & (PResizeInc | PBaseSize))) return;
    Hints[0] &= ~(PResizeInc | PBaseSize);
    xcb_change_property(C, XCB_PROP_MODE_REPLACE, W, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, Hints);
    xcb_flush(C);
}

namespace {

// What the request for a window's frame extents needs: the root window it
// is sent to and the atoms it names.
struct TFrameRequest {
    xcb_window_t Root;
    xcb_atom_t Request;
    xcb_atom_t Extents;
};

// The request for W's frame extents, where the window manager takes it:
// nothing where it does not advertise the request, where it never answers
// (AnswersFrameRequest) or where the server does not know W.
std::optional<TFrameRequest> FrameRequest(xcb_connection_t* C, xcb_window_t W) {
    // Each step's questions asked together, answered in one round trip.
    const auto TreeCookie = xcb_query_tree(C, W);
    const auto SupportedCookie = AskAtom(C, "_NET_SUPPORTED");
    const auto RequestCookie = AskAtom(C, "_NET_REQUEST_FRAME_EXTENTS");
    const auto ExtentsCookie = AskAtom(C, "_NET_FRAME_EXTENTS");
    const auto CheckCookie = AskAtom(C, "_NET_SUPPORTING_WM_CHECK");
    const auto NameCookie = AskAtom(C, "_NET_WM_NAME");
    const auto Utf8Cookie = AskAtom(C, "UTF8_STRING");
    auto Tree = Owned(xcb_query_tree_reply(C, TreeCookie, nullptr));
    const xcb_atom_t Supported = Atom(C, SupportedCookie);
    const TFrameRequest Request{Tree ? Tree->root : xcb_window_t{XCB_WINDOW_NONE},
                                Atom(C, RequestCookie), Atom(C, ExtentsCookie)};
    const xcb_atom_t Check = Atom(C, CheckCookie);
    const xcb_atom_t Name = Atom(C, NameCookie);
    const xcb_atom_t Utf8 = Atom(C, Utf8Cookie);
    if (!Tree) return std::nullopt;  // the window is not on the server
    const auto ListCookie = xcb_get_property(C, 0, Request.Root, Supported, XCB_ATOM_ATOM, 0, 4096);
    const auto ManagerCookie = xcb_get_property(C, 0, Request.Root, Check, XCB_ATOM_WINDOW, 0, 1);
    auto List = Owned(xcb_get_property_reply(C, ListCookie, nullptr));
    auto Manager = Owned(xcb_get_property_reply(C, ManagerCookie, nullptr));
    if (!Supports(List.get(), Request.Request)) return std::nullopt;
    if (!AnswersFrameRequest(ManagerName(C, Manager.get(), Name, Utf8))) return std::nullopt;
    return Request;
}

void SendFrameRequest(xcb_connection_t* C, xcb_window_t W, const TFrameRequest& Request) {
    xcb_client_message_event_t Message{};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = W;
    Message.type = Request.Request;
    xcb_send_event(C, 0, Request.Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Message));
    xcb_flush(C);
}

// W's frame extents, read every millisecond until they are there or the
// limit has passed.
std::optional<QMargins> ReadFrameExtents(xcb_connection_t* C, xcb_window_t W, xcb_atom_t Extents) {
    const auto Deadline = std::chrono::steady_clock::now() + SettleTimings.AnswerLimit;
    for (;;) {
        auto Reply = Owned(xcb_get_property_reply(
            C, xcb_get_property(C, 0, W, Extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        if (!Reply) return std::nullopt;
        if (Reply->type != XCB_ATOM_NONE) return ExtentsIn(Reply.get());
        if (std::chrono::steady_clock::now() >= Deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Asks for Window's frame extents on C, Qt's connection, after the requests
// that made the window, so that the server knows it, and reads the answer:
// the property is read rather than its change awaited, as the events of Qt's
// connection are Qt's to handle.
std::optional<QMargins> AskAndRead(xcb_connection_t* C, xcb_window_t W) {
    const std::optional<TFrameRequest> Request = FrameRequest(C, W);
    if (!Request) return std::nullopt;
    SendFrameRequest(C, W, *Request);
    return ReadFrameExtents(C, W, Request->Extents);
}

}  // namespace

// The question and the wait for its answer, on a thread of their own: their
// round trips to the X server and through the window manager take no time
// from the widgets being built meanwhile. The thread touches nothing of Qt's
// but the XCB connection, which XCB lets threads share.
struct TExtentsRequest::Asked {
    std::future<std::optional<QMargins>> Answer;
};

TExtentsRequest::TExtentsRequest() = default;
TExtentsRequest::TExtentsRequest(TExtentsRequest&&) noexcept = default;
TExtentsRequest& TExtentsRequest::operator=(TExtentsRequest&&) noexcept = default;
TExtentsRequest::~TExtentsRequest() = default;

TExtentsRequest::TExtentsRequest(unsigned long Window) {
    xcb_connection_t* C = QtConnection();
    if (!C) return;
    const auto W = static_cast<xcb_window_t>(Window);
    // Without a thread to spare (std::system_error) nothing is asked: the
    // frame is then measured once the window is mapped, as where no window
    // manager answers.
    try {
        asked_.reset(new Asked{std::async(std::launch::async, AskAndRead, C, W)});
    } catch (const std::exception&) {
        asked_.reset();
    }
}

std::optional<QMargins> TExtentsRequest::Answer() {
    const std::unique_ptr<Asked> A = std::move(asked_);
    if (!A) return std::nullopt;
    return A->Answer.get();
}

}  // namespace frameextents
