// Times the per-frame picture work of the capture threads on synthetic document pages.
#include "camera/base/DocumentOutlineDetection.h"
#include "camera/base/ImageConversion.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <map>
#include <opencv2/imgproc.hpp>
#include <utility>

namespace {

// A slightly turned page of text lines on a dark desk, with sensor noise.
cv::Mat makePage(int width, int height)
{
    // A fixed seed makes every call for the same size draw the same words and noise, so runs
    // compare like for like.
    cv::RNG rng(20230623);
    cv::Mat page(height, width, CV_8UC3, cv::Scalar(45, 50, 55));

    // The sheet is centred, 70% by 80% of the frame and turned 3 degrees; at 1920x1080 it is
    // 1344x864 before turning.
    const cv::RotatedRect sheet(
        cv::Point2f(width * 0.5f, height * 0.5f), cv::Size2f(width * 0.7f, height * 0.8f), 3.0f);
    cv::Point2f corners[4];
    sheet.points(corners);
    std::vector<cv::Point> polygon;
    for (const cv::Point2f& corner : corners)
        polygon.emplace_back(cvRound(corner.x), cvRound(corner.y));
    cv::fillConvexPoly(page, polygon, cv::Scalar(225, 228, 230));

    const cv::Rect area = sheet.boundingRect();
    // A sixtieth of the frame height, but no less than 6 px: 1080 rows give 18 px, 2448 give 40
    // px. Lines are spaced two heights apart.
    const int lineHeight = std::max(6, height / 60);
    // Words fill the middle three quarters of the sheet's bounding box in height and its middle
    // two thirds in width.
    for (int y = area.y + area.height / 8; y < area.y + area.height * 7 / 8; y += lineHeight * 2) {
        int x = area.x + area.width / 6;
        const int end = area.x + area.width * 5 / 6;
        while (x < end) {
            const int word = rng.uniform(lineHeight, lineHeight * 5);
            // The last word of a line is cut to end at the right margin.
            cv::rectangle(
                page, cv::Rect(x, y, std::min(word, end - x), lineHeight), cv::Scalar(40, 40, 40), cv::FILLED);
            x += word + lineHeight;
        }
    }

    // The sum is held in signed 16 bits so that pixels pushed below 0 or above 255 by the noise
    // saturate on the convert back to 8 bits rather than wrapping.
    cv::Mat noise(page.size(), CV_16SC3);
    rng.fill(noise, cv::RNG::NORMAL, 0, 8);
    cv::Mat noisy;
    page.convertTo(noisy, CV_16SC3);
    noisy += noise;
    noisy.convertTo(page, CV_8UC3);
    return page;
}

const cv::Mat& page(benchmark::State& state)
{
    // One page per width and height, built on first use and kept for the whole process, so
    // makePage never falls inside a timing. The reference stays valid because std::map does not
    // move its entries on insert.
    static std::map<std::pair<int, int>, cv::Mat> pages;
    const std::pair<int, int> size(int(state.range(0)), int(state.range(1)));
    auto found = pages.find(size);
    if (found == pages.end())
        found = pages.emplace(size, makePage(size.first, size.second)).first;
    return found->second;
}

void reportFrames(benchmark::State& state, const cv::Mat& frame)
{
    state.SetItemsProcessed(state.iterations());
    // Bytes count the frame's whole pixel data, e.g. 1920 x 1080 x 3 = 6,220,800 per BGR frame.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.total() * frame.elemSize()));
    state.SetLabel(std::to_string(frame.cols) + "x" + std::to_string(frame.rows));
}

void BM_MatToQImageBgr(benchmark::State& state)
{
    const cv::Mat& frame = page(state);
    for (auto _ : state) {
        QImage image = matToQImage(frame);
        // Using the pixels keeps the conversion from being dropped as unused.
        benchmark::DoNotOptimize(image.constBits());
    }
    reportFrames(state, frame);
}

void BM_MatToQImageBgra(benchmark::State& state)
{
    cv::Mat frame;
    cv::cvtColor(page(state), frame, cv::COLOR_BGR2BGRA);
    for (auto _ : state) {
        QImage image = matToQImage(frame);
        benchmark::DoNotOptimize(image.constBits());
    }
    reportFrames(state, frame);
}

void BM_MatToQImageGrey(benchmark::State& state)
{
    cv::Mat frame;
    cv::cvtColor(page(state), frame, cv::COLOR_BGR2GRAY);
    for (auto _ : state) {
        QImage image = matToQImage(frame);
        benchmark::DoNotOptimize(image.constBits());
    }
    reportFrames(state, frame);
}

void BM_QImageToMatRgb888(benchmark::State& state)
{
    // Converted once, outside the loop, so only the way back is timed.
    const QImage image = matToQImage(page(state));
    for (auto _ : state) {
        cv::Mat matrix = qImageToMat(image);
        benchmark::DoNotOptimize(matrix.data);
    }
    // Bytes are counted for the 3-channel page the image came from.
    reportFrames(state, page(state));
}

void BM_DetectDocumentOutline(benchmark::State& state)
{
    const cv::Mat& clean = page(state);
    cv::Mat frame;
    for (auto _ : state) {
        // Detection draws into the frame; every round starts from the clean page.
        state.PauseTiming();
        clean.copyTo(frame);
        state.ResumeTiming();
        DocumentOutline outline = detectDocumentOutline(frame);
        benchmark::DoNotOptimize(outline.corners.data());
    }
    reportFrames(state, clean);
}

void BM_DetectDocumentOutlineBgra(benchmark::State& state)
{
    cv::Mat clean;
    // The same page with four channels, to time the detector on that layout.
    cv::cvtColor(page(state), clean, cv::COLOR_BGR2BGRA);
    cv::Mat frame;
    for (auto _ : state) {
        state.PauseTiming();
        clean.copyTo(frame);
        state.ResumeTiming();
        DocumentOutline outline = detectDocumentOutline(frame);
        benchmark::DoNotOptimize(outline.corners.data());
    }
    reportFrames(state, clean);
}

void frameSizes(benchmark::internal::Benchmark* benchmark)
{
    // Every benchmark runs at both frame sizes; range(0) is the width and range(1) the height.
    benchmark->Args({ 1920, 1080 })->Args({ 3264, 2448 })->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_MatToQImageBgr)->Apply(frameSizes);
BENCHMARK(BM_MatToQImageBgra)->Apply(frameSizes);
BENCHMARK(BM_MatToQImageGrey)->Apply(frameSizes);
BENCHMARK(BM_QImageToMatRgb888)->Apply(frameSizes);
BENCHMARK(BM_DetectDocumentOutline)->Apply(frameSizes);
BENCHMARK(BM_DetectDocumentOutlineBgra)->Apply(frameSizes);

BENCHMARK_MAIN();
