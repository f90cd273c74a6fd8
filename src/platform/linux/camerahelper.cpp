// pavlet-camera: the camera, run on the island's behalf. The media
// framework and the media server's client library stay in this process: a
// camera that goes away can leave them stuck, and the island then ends this
// process rather than wait.
//
//   pavlet-camera count    writes the camera count record and ends
//   pavlet-camera stream   writes the count, then opens the first camera,
//                          says it started and writes its frames until it is
//                          killed
//
// Both first say when the media framework starts and when it is ready.
//
// Records on standard output are those of camerastream.h.

#include "platform/linux/camerastream.h"
#include "platform/linux/writeall.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace platform::camerastream;

volatile sig_atomic_t stopping = 0;

bool writeAll(const void *data, size_t bytes)
{
    return platform::writeAll(STDOUT_FILENO, data, bytes);
}

// Ends at once: tearing the pipeline down could wait on the media server
// that just went away.
[[noreturn]] void say(Kind kind, int32_t a = 0, int32_t b = 0)
{
    const Header header{kind, a, b};
    writeAll(&header, sizeof header);
    _exit(0);
}

bool sayFrame(GstSample *sample)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    const GstStructure *s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    int width = 0, height = 0;
    if (!s || !buffer || !gst_structure_get_int(s, "width", &width) || !gst_structure_get_int(s, "height", &height))
        return true;
    if (!fits(width, height))
        return true;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return true;
    bool ok = true;
    // BGRx rows are whole words, so they lie packed.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (map.size >= bytes) {
        const Header header{Kind::Frame, width, height};
        ok = writeAll(&header, sizeof header) && writeAll(map.data, bytes);
    }
    gst_buffer_unmap(buffer, &map);
    return ok;
}

GstDeviceMonitor *watchCameras()
{
    GstDeviceMonitor *monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    if (!gst_device_monitor_start(monitor))
        say(Kind::Count, 0);
    return monitor;
}

[[noreturn]] void stream()
{
    GstDeviceMonitor *monitor = watchCameras();
    GList *devices = gst_device_monitor_get_devices(monitor);
    const int count = int(g_list_length(devices));
    const Header listed{Kind::Count, count, 0};
    if (!writeAll(&listed, sizeof listed) || count == 0)
        _exit(0);
    auto *device = GST_DEVICE(devices->data);
    GstElement *source = gst_device_create_element(device, nullptr);
    GstElement *pipeline = gst_pipeline_new(nullptr);
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *scale = gst_element_factory_make("videoscale", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!source || !pipeline || !convert || !scale || !sink)
        say(Kind::Failed);
    // The picture is a preview: larger frames are scaled down here rather
    // than carried whole.
    GstCaps *caps = gst_caps_from_string("video/x-raw,format=BGRx,width=[16,1920],height=[16,1080],"
                                         "pixel-aspect-ratio=1/1");
    g_object_set(sink, "caps", caps, "max-buffers", 1, "drop", TRUE, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(pipeline), source, convert, scale, sink, nullptr);
    if (!gst_element_link_many(source, convert, scale, sink, nullptr))
        say(Kind::Failed);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        say(Kind::Failed);
    const Header active{Kind::Active, 0, 0};
    if (!writeAll(&active, sizeof active))
        _exit(0);

    GstBus *bus = gst_element_get_bus(pipeline);
    GstBus *devicesBus = gst_device_monitor_get_bus(monitor);
    for (;;) {
        // Asked to stop: the pipeline is stopped first, so that the media
        // server gets its buffers back (a test source that loses them runs
        // dry after a few dozen openings); a stop that hangs is the island's
        // to kill.
        if (stopping) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            _exit(0);
        }
        while (GstMessage *m = gst_bus_pop(devicesBus)) {
            if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_DEVICE_REMOVED) {
                GstDevice *gone = nullptr;
                gst_message_parse_device_removed(m, &gone);
                if (gone == device)
                    say(Kind::Gone);
                gst_object_unref(gone);
            }
            gst_message_unref(m);
        }
        while (GstMessage *m = gst_bus_pop(bus)) {
            if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR || GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS)
                say(Kind::Failed);
            gst_message_unref(m);
        }
        GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 100 * GST_MSECOND);
        if (!sample)
            continue;
        const bool written = sayFrame(sample);
        gst_sample_unref(sample);
        if (!written)
            _exit(0); // the island is gone
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Goes with the island, however the island ends.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent || argc != 2)
        return 2;
    signal(SIGPIPE, SIG_IGN);
    signal(SIGTERM, [](int) { stopping = 1; });
    // A stop that comes while the registry is built lets the build finish,
    // so that it is written and the next start is quick.
    const Header preparing{Kind::Preparing, 0, 0}, ready{Kind::Ready, 0, 0};
    if (!writeAll(&preparing, sizeof preparing))
        _exit(0);
    gst_init(nullptr, nullptr);
    if (stopping || !writeAll(&ready, sizeof ready))
        _exit(0);
    if (std::strcmp(argv[1], "count") == 0) {
        GstDeviceMonitor *monitor = watchCameras();
        GList *devices = gst_device_monitor_get_devices(monitor);
        say(Kind::Count, int(g_list_length(devices)));
    }
    if (std::strcmp(argv[1], "stream") == 0)
        stream();
    return 2;
}
